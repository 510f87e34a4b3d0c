/*
 * Parses the properties text one record at a time; FindType starts again from the beginning on
 * each call and stops at the first match, so an unreadable field hides every record after it.
 */
#include "level/DynObjProperties.h"

DynObjPropertiesReader::DynObjPropertiesReader(const std::string& text) : words(text) {}

bool DynObjPropertiesReader::ReadRecord(DynObjProperties& record)
{
    DynObjProperties read;
    std::string shapeWord;
    if (!words.ReadInt(read.type) || !words.ReadWord(shapeWord, MAX_SHAPE_WORD_LENGTH) ||
        !words.ReadFloat(read.mass) || !words.ReadInt(read.soundId))
    {
        return false;
    }
    // The result is ignored: an unknown word leaves SHAPE_NONE and the record still counts as
    // read.
    ObjShapeFromWord(shapeWord, read.shape);
    record = read;
    return true;
}

bool DynObjPropertiesReader::FindType(const std::string& text, const int type, DynObjProperties& result)
{
    DynObjPropertiesReader reader(text);
    DynObjProperties record;
    while (reader.ReadRecord(record))
    {
        if (record.type == type)
        {
            result = record;
            return true;
        }
    }
    return false;
}
