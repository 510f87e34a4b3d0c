/*
 * Finds a block's offset by linear search; the first matching id wins, and -1 means none.
 */
#include "PropertyTable.h"

int PropertyTableGetOffset(const PropertyTable* table, const int id)
{
    if (table == nullptr)
    {
        return -1;
    }
    for (const PropertyTableEntry& entry : table->entries)
    {
        if (entry.id == id)
        {
            return entry.offset;
        }
    }
    return -1;
}
