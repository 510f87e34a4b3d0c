#pragma once

#include "level/ObjShape.h"
#include "platform/files/WordReader.h"

#include <cstddef>
#include <string>

// The file every dynamic object's shape, mass and sound come from; it is read again for every object.
constexpr const char* DYNOBJ_PROPERTIES_PATH = "DATA/DYNOBJ_PROPERTIES.txt";

// One record of the dynamic-object properties: the physical values of one object type.
struct DynObjProperties
{
    int type = 0;
    ObjShape shape = SHAPE_NONE; // SHAPE_NONE for a shape word that is none of the three
    float mass = 0.0f;
    int soundId = -1;
};

// Reads the properties text: records of four whitespace-separated fields (type, shape word, mass,
// sound id) in any layout of lines. Reading stops at the first field that cannot be read, and that
// partial record is dropped.
class DynObjPropertiesReader
{
public:
    static constexpr std::size_t MAX_SHAPE_WORD_LENGTH = 9;
    explicit DynObjPropertiesReader(const std::string& text);

    // False when a field could not be read; the record is then left as it was.
    bool ReadRecord(DynObjProperties& record);

    // The first record of the type; false, with result untouched, when the text has none before its
    // end or an unreadable field.
    static bool FindType(const std::string& text, int type, DynObjProperties& result);

private:
    WordReader words;
};
