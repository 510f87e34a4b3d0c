#pragma once

#include <vector>

// Where each settings block of an emitter class lies in an emitter's data.
struct PropertyTableEntry
{
    int id = 0;
    int offset = 0;
    int size = 0;
};

struct PropertyTable
{
    std::vector<PropertyTableEntry> entries;
    // Bytes of data an emitter of the class needs.
    int dataSize = 0;
};

// The byte offset of block id, or -1 when the table has no such block (or is null).
int PropertyTableGetOffset(const PropertyTable* table, int id);
