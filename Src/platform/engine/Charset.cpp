#include "Charset.h"

#include "EngineLifecycle.h"

namespace
{
bool charsetOpen = false;
}

bool CharsetOpen()
{
    engine_test::RecordCall("CharsetOpen");
    if (engine_test::ShouldFail("CharsetOpen"))
    {
        return false;
    }
    charsetOpen = true;
    return true;
}

void CharsetClose()
{
    engine_test::RecordCall("CharsetClose");
    charsetOpen = false;
}

bool CharsetIsOpen()
{
    return charsetOpen;
}
