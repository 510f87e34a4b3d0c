#include "camera/IntroTour.h"

namespace
{

struct StopRule
{
    double threshold;
    TourCaption caption;
};

// The two mission hints first, then the groups as the flight passes them.
constexpr StopRule STOP_RULES[IntroTour::STOP_COUNT] = {
    {0.63, CAPTION_RACE_HINT}, {0.5, CAPTION_TROLLEY_HINT}, {0.47, CAPTION_BUILDERS}, {0.4, CAPTION_JOGGERS},
    {0.37, CAPTION_MIMES},     {0.28, CAPTION_GRANNIES},    {0.16, CAPTION_FATMEN},   {0.12, CAPTION_BUSKERS},
    {0.08, CAPTION_SILENCERS}, {0.03, CAPTION_CLEF},
};

} // namespace

double IntroTour::GetThreshold(const int stop)
{
    return STOP_RULES[stop].threshold;
}

TourCaption IntroTour::GetCaption(const int stop)
{
    return STOP_RULES[stop].caption;
}

void IntroTour::Rewind()
{
    *this = IntroTour{};
}
