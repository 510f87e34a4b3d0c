#include "physics/ContactReport.h"

ContactReport theContactReport;

void ContactReport::OnContactNotify(ContactPair& pair, const std::uint32_t events)
{
    // The impact sounds arrive with the level objects.
    (void)pair;
    (void)events;
}
