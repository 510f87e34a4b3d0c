/*
 * Draws the game's pictures in code and writes them as PNG files into the textures folder below a
 * given root. WriteAll builds one Writer, which loads both fonts and carries the folder and a
 * success flag, and passes it by reference through the group functions. A group function fills a
 * Canvas with shapes and text, often through helpers such as Screen, Banner or Tile, and hands it
 * to Writer::Save under the file name it is to have. The groups share nothing but the Writer, so
 * their order doesn't matter, but the fonts must be checked before the first of them runs.
 */
#include "Textures.h"

#include "Canvas.h"
#include "Layout.h"
#include "TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace textures
{
namespace
{
constexpr float kPi = 3.14159265358979f;
// Both fonts are absolute paths, and both must load: WriteAll gives up before drawing if either is
// not ready.
const char* const kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const kPlainFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Takes ints so that callers can pass computed values, then narrows them to 8 bits. The cast wraps
// and does not clamp, so 256 would become 0; callers must keep each channel within 0 to 255.
RGBA Colour(const int r, const int g, const int b, const int a = 255)
{
    return RGBA{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
                static_cast<std::uint8_t>(a)};
}

const RGBA kWhite = Colour(255, 255, 255);
// Zero alpha, for canvases whose unpainted pixels must stay see-through.
const RGBA kClear = Colour(0, 0, 0, 0);
const RGBA kGold = Colour(255, 200, 40);
const RGBA kNight = Colour(16, 20, 48);

// The fonts are loaded once, when the Writer is made, and serve the whole run. TextRenderer can't
// be copied, so neither can this, which is why the drawing functions take it by reference.
struct Writer
{
    // Must end in a slash, because Save joins it straight to the file name.
    std::string folder;
    TextRenderer bold{kBoldFont};
    TextRenderer plain{kPlainFont};
    bool ok = true;

    void Save(const Canvas& canvas, const std::string& name)
    {
        // The write stands to the left of && so that it still runs after an earlier failure; the
        // other way round, one bad file would stop all later ones from being written. Once false,
        // ok stays false.
        ok = canvas.WritePng(folder + name + ".png") && ok;
    }
};

// A row of little people holding hands: the game in one picture.
void DrawChain(Canvas& c, const float x, const float feetY, const float size, const int count,
               const RGBA& colour)
{
    // x is the middle of the first person, not the left edge of the row, and people stand 0.9 of
    // size apart. With x 440, size 110 and count 6 the centres run from 440 to 935 in steps of 99.
    for (int i = 0; i < count; ++i)
    {
        const float cx = x + static_cast<float>(i) * size * 0.9f;
        const float head = size * 0.16f;
        // The circle's top touches feetY - size, so a figure is exactly size tall. At size 100 the
        // head ends 68 above the feet and the body starts at 72, an overlap that leaves no gap at
        // the neck.
        c.FillCircle(cx, feetY - size + head, head, colour);
        c.FillPolygon(
            {V2d{cx - size * 0.17f, feetY - size * 0.72f}, V2d{cx + size * 0.17f, feetY - size * 0.72f},
             V2d{cx + size * 0.2f, feetY - size * 0.35f}, V2d{cx - size * 0.2f, feetY - size * 0.35f}},
            colour);
        // The legs start at 0.36 of size above the feet and the body ends at 0.35, so the parts
        // join without a seam.
        c.FillPolygon({V2d{cx - size * 0.16f, feetY - size * 0.36f},
                       V2d{cx - size * 0.04f, feetY - size * 0.36f}, V2d{cx - size * 0.1f, feetY},
                       V2d{cx - size * 0.24f, feetY}},
                      colour);
        c.FillPolygon({V2d{cx + size * 0.04f, feetY - size * 0.36f},
                       V2d{cx + size * 0.16f, feetY - size * 0.36f}, V2d{cx + size * 0.24f, feetY},
                       V2d{cx + size * 0.1f, feetY}},
                      colour);
        // The last person has nobody to reach for. An arm ends 0.76 of size from its owner's
        // centre, just inside the next body, whose shoulder begins at 0.9 - 0.17 = 0.73.
        if (i + 1 < count)
        {
            // Arms reaching to the next person's hand.
            c.FillPolygon(
                {V2d{cx + size * 0.14f, feetY - size * 0.7f}, V2d{cx + size * 0.76f, feetY - size * 0.7f},
                 V2d{cx + size * 0.76f, feetY - size * 0.62f}, V2d{cx + size * 0.14f, feetY - size * 0.62f}},
                colour);
        }
    }
}

// The common start for full-screen pictures. Callers place things by fixed numbers that assume
// 1024 by 768, such as 512 for the middle column, so a change of size here means changing those
// too.
Canvas Screen(const RGBA& top, const RGBA& bottom)
{
    Canvas c(1024, 768, top);
    c.VerticalGradient(top, bottom);
    return c;
}

void StudioSplash(Writer& w)
{
    Canvas c = Screen(Colour(20, 22, 30), Colour(60, 64, 80));
    // A lantern of our own: a glowing lamp in a grey frame.
    c.FillCircle(512.0f, 300.0f, 120.0f, Colour(255, 210, 120, 60));
    // The brighter, smaller lamp goes over the faint halo, which would otherwise tint it.
    c.FillCircle(512.0f, 300.0f, 70.0f, Colour(255, 220, 140, 200));
    // Drawn after the glow, which spreads from column 392 to 632, so that the frame's bars at 432
    // to 592 stay solid grey.
    c.FrameRect(432, 200, 160, 200, 12, Colour(150, 150, 160));
    c.FillRect(472, 170, 80, 30, Colour(150, 150, 160));
    c.FillRect(502, 140, 20, 30, Colour(150, 150, 160));
    w.bold.DrawCentred(c, "VEXA CHAIN STUDIO", 512, 540, 64, kWhite);
    w.plain.DrawCentred(c, "presents", 512, 600, 32, Colour(200, 200, 210));
    w.Save(c, "graylanternlogo");
}

void EngineSplash(Writer& w)
{
    Canvas c = Screen(Colour(10, 30, 50), Colour(10, 70, 90));
    for (int i = 0; i < 6; ++i)
    {
        // Six dots, 60 degrees apart on a ring of radius 110: dot 1 lands at about (567, 375).
        // Their inner edges lie 70 from the centre, which leaves a gap of 10 around the white disc
        // of radius 60.
        const float a = kPi * static_cast<float>(i) / 3.0f;
        c.FillCircle(512.0f + 110.0f * std::cos(a), 280.0f + 110.0f * std::sin(a), 40.0f,
                     Colour(80, 200, 220));
    }
    c.FillCircle(512.0f, 280.0f, 60.0f, kWhite);
    w.bold.DrawCentred(c, "POWERED BY THE VEXA ENGINE", 512, 520, 48, kWhite);
    w.plain.DrawCentred(c, "our own drawing, physics and sound layers", 512, 580, 28, Colour(180, 220, 230));
    w.Save(c, "renderwarelogo");
}

void TitleScreen(Writer& w)
{
    Canvas c(1024, 1024, kNight);
    c.VerticalGradient(Colour(10, 10, 40), Colour(60, 120, 200));
    // The top quarter is off-screen; the title sits just below it and the buttons' corner stays clear.
    w.bold.DrawCentred(c, "VEXA CHAIN", 512, 420, 120, kGold);
    w.plain.DrawCentred(c, "hold hands, run together", 512, 490, 36, kWhite);
    // The ground fills rows 900 to 1023, and the chain's feet are set to the same 900; move both
    // together or the people float or sink.
    c.FillRect(0, 900, 1024, 124, Colour(40, 90, 40));
    DrawChain(c, 440.0f, 900.0f, 110.0f, 6, Colour(20, 20, 40));
    w.Save(c, "titlescreen");
}

// The label starts at size 34 and shrinks until it leaves 8 pixels free at each side, so a 128
// wide button gives it 112. The baseline stays at row 44 whatever size comes out.
void Button(Writer& w, const std::string& name, const std::string& label, const int width)
{
    Canvas c(width, 64, Colour(30, 40, 110));
    c.VerticalGradient(Colour(70, 90, 200), Colour(20, 30, 100));
    c.FrameRect(0, 0, width, 64, 3, kWhite);
    const int size = w.bold.FitSize(label, 34, width - 16);
    w.bold.DrawCentred(c, label, width / 2, 44, size, kWhite);
    w.Save(c, name);
}

// Lines are placed one below the other without wrapping or fitting, so the caller must choose
// texts and a size that fit. The twelve instruction lines at size 26 step by 36, which puts the
// last baseline at 190 + 11 * 36 = 586, well inside the 768 rows.
void TextScreen(Writer& w, const std::string& name, const std::string& title,
                const std::vector<std::string>& lines, const int lineSize)
{
    Canvas c = Screen(Colour(20, 30, 70), Colour(10, 10, 30));
    w.bold.DrawCentred(c, title, 512, 110, 72, kGold);
    int y = 190;
    for (const std::string& line : lines)
    {
        w.plain.Draw(c, line, 90, y, lineSize, kWhite);
        // Empty strings advance y as well, which is how the callers make blank lines.
        y += lineSize + 10;
    }
    w.Save(c, name);
}

void FrontEnd(Writer& w)
{
    StudioSplash(w);
    EngineSplash(w);
    TitleScreen(w);
    Button(w, "startbutton", "START", 256);
    Button(w, "instructionsbutton", "INSTRUCTIONS", 256);
    Button(w, "creditsbutton", "CREDITS", 128);
    Button(w, "quitbutton", "QUIT", 128);
    Button(w, "resumebutton", "RESUME", 256);
    Button(w, "mainmenubutton", "MAIN MENU", 256);
    {
        Canvas c = Screen(Colour(10, 10, 30), Colour(30, 30, 80));
        w.bold.DrawCentred(c, "LOADING...", 512, 400, 80, kWhite);
        DrawChain(c, 330.0f, 600.0f, 80.0f, 5, Colour(120, 140, 220));
        w.Save(c, "loading_screen");
    }
    TextScreen(w, "instructionsscreen", "HOW TO PLAY",
               {"Lead the chain: walk into people to take their hands.",
                "Every group is good at something: watch the gauges.",
                "Win the race in 6 seconds, push the trolley with four builders.",
                "Keep away from the men in black: they take your people away.", "",
                "Arrows / stick: steer and run        Shift / pad 0: boost",
                "Space / pad 5: let go of the last    Space / pad 4: skip captions",
                "Tab: chase camera     End / Home: camera distance",
                "Delete / PgDn: orbit while paused    c / pad 6: high camera",
                "h: mirrors     p / pad 9: pause     pad 1 / POV: menus", "",
                "Enter / pad 3: back          In the pause menu: Enter / pad 1"},
               26);
    TextScreen(w, "creditsscreen", "CREDITS",
               {"Vexa Chain: a game by the Vexa Chain team.", "", "Design, code and level: the team.",
                "Characters, clips, textures, sounds and music:",
                "made by our own content builder, from code.", "", "Thank you for playing!"},
               32);
    {
        Canvas c = Screen(Colour(60, 20, 60), Colour(10, 10, 30));
        w.bold.DrawCentred(c, "THANKS FOR PLAYING", 512, 360, 72, kGold);
        w.plain.DrawCentred(c, "See you soon!", 512, 440, 40, kWhite);
        DrawChain(c, 360.0f, 640.0f, 90.0f, 4, Colour(200, 160, 220));
        w.Save(c, "quitscreen");
    }
    {
        // Drawn over the frozen world: see-through, with the left strip left for the buttons.
        Canvas c(1024, 768, Colour(0, 0, 20, 140));
        // The darker strip covers columns 20 to 299, and the word is centred on 660, close to the
        // middle of what is left.
        c.FillRect(20, 0, 280, 768, Colour(0, 0, 40, 190));
        w.bold.DrawCentred(c, "PAUSED", 660, 400, 96, Colour(255, 255, 255, 230));
        w.Save(c, "pausescreen");
    }
}

// The gauge icons: each shape drawn once as an outline and once filled, since the fill is revealed
// from the bottom over the outline.
std::vector<V2d> IconShape(const int which)
{
    // Corners are in pixels of the 75 by 75 icon canvas, with y growing downwards. The case
    // numbers must keep the order of the names in Icons; 5, like any other number without a case,
    // falls through to the shield.
    std::vector<V2d> p;
    switch (which)
    {
        case 0: // speed: a lightning bolt
            return {V2d{45, 9}, V2d{22, 40}, V2d{36, 40}, V2d{28, 66}, V2d{54, 31}, V2d{40, 31}, V2d{50, 9}};
        case 1: // strength: a dumbbell
            return {V2d{9, 24},  V2d{21, 24}, V2d{21, 33}, V2d{54, 33}, V2d{54, 24}, V2d{66, 24},
                    V2d{66, 51}, V2d{54, 51}, V2d{54, 42}, V2d{21, 42}, V2d{21, 51}, V2d{9, 51}};
        case 2: // stability: a pyramid on a base
            return {V2d{37.5f, 10}, V2d{62, 56}, V2d{66, 56}, V2d{66, 65},
                    V2d{9, 65},     V2d{9, 56},  V2d{13, 56}};
        case 3: // manoeuvrability: a turning arrow
            return {V2d{12, 62}, V2d{12, 36}, V2d{20, 24}, V2d{40, 20}, V2d{40, 10}, V2d{64, 27},
                    V2d{40, 44}, V2d{40, 33}, V2d{26, 36}, V2d{24, 40}, V2d{24, 62}};
        case 4: // attraction: a heart
            // Forty points around a heart curve; the last stops one step short of the first, so no
            // corner is doubled.
            for (int i = 0; i < 40; ++i)
            {
                const float t = 2.0f * kPi * static_cast<float>(i) / 40.0f;
                const float x = 16.0f * std::pow(std::sin(t), 3.0f);
                const float y = 13.0f * std::cos(t) - 5.0f * std::cos(2.0f * t) - 2.0f * std::cos(3.0f * t) -
                                std::cos(4.0f * t);
                // The curve's y points up, so it is subtracted to suit the canvas. At i = 0 y is
                // 5, giving the notch at row 27.5; at i = 20 it is -17, giving the tip at row
                // 64.9.
                p.push_back(V2d{37.5f + 1.7f * x, 36.0f - 1.7f * y});
            }
            return p;
        default:
            break;
    }
    // invincibility: a shield
    return {V2d{12, 14}, V2d{37.5f, 8}, V2d{63, 14}, V2d{60, 42}, V2d{37.5f, 67}, V2d{15, 42}};
}

// Moves each corner a fixed distance towards the average of the corners. This is not an even
// inset: the rim left between the old and new edges varies in width with the shape.
std::vector<V2d> Shrink(const std::vector<V2d>& shape, const float amount)
{
    V2d centre;
    for (const V2d& p : shape)
    {
        centre.x += p.x;
        centre.y += p.y;
    }
    // At least 1, so an empty shape divides by 1 and comes back empty.
    const float n = static_cast<float>(std::max<std::size_t>(1, shape.size()));
    centre.x /= n;
    centre.y /= n;
    std::vector<V2d> out;
    for (const V2d& p : shape)
    {
        const float dx = p.x - centre.x;
        const float dy = p.y - centre.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // A corner 25 from the centre with amount 5 gets scale 0.8 and ends 20 away. Corners no
        // farther than amount collapse onto the centre; without that test they would come out on
        // the other side, and one exactly at the centre would divide by zero.
        const float scale = length > amount ? (length - amount) / length : 0.0f;
        out.push_back(V2d{centre.x + dx * scale, centre.y + dy * scale});
    }
    return out;
}

// Makes two files for an icon: the solid shape with "fill" added to the name, and the outline
// under the plain name. Both start from the same corners on canvases of the same size, so the fill
// lies exactly over its outline.
void Icons(Writer& w)
{
    // In the order of IconShape's cases, since the loop index picks both the name and the shape.
    const char* const names[6] = {"icon_speed",   "icon_strength",   "icon_stability",
                                  "icon_maneouv", "icon_attraction", "icon_invinc"};
    for (int i = 0; i < 6; ++i)
    {
        const std::vector<V2d> shape = IconShape(i);
        Canvas fill(75, 75, kClear);
        fill.FillPolygon(shape, kWhite);
        w.Save(fill, std::string(names[i]) + "fill");
        // The outline: the shape with a darker inside, so the empty gauge still reads.
        Canvas outline(75, 75, kClear);
        outline.FillPolygon(shape, kWhite);
        const std::vector<V2d> inner = Shrink(shape, 5.0f);
        // Serves only as a mask: its alpha tells how far each pixel lies inside the shrunken
        // shape.
        Canvas hole(75, 75, kClear);
        hole.FillPolygon(inner, kWhite);
        for (int y = 0; y < 75; ++y)
        {
            for (int x = 0; x < 75; ++x)
            {
                RGBA c = outline.Get(x, y);
                const float cut = static_cast<float>(hole.Get(x, y).alpha) / 255.0f;
                // Inside the mask three quarters of the alpha is taken away, so 255 becomes 64,
                // while the rim keeps its 255. A half-covered edge pixel, with mask alpha 128,
                // comes to 159, so the inner edge stays smooth.
                c.alpha = static_cast<std::uint8_t>(
                    std::lround(static_cast<float>(c.alpha) * (1.0f - 0.75f * cut)));
                outline.Set(x, y, c);
            }
        }
        w.Save(outline, names[i]);
    }
}

void Panels(Writer& w)
{
    {
        // The music's bars rise over columns 15 to 127 from row 114 up to row 50.
        Canvas c(256, 128, Colour(10, 10, 40, 160));
        c.FrameRect(0, 0, 256, 128, 3, Colour(200, 200, 255, 220));
        // With its 2 pixel border this leaves columns 14 to 128 and rows 49 to 114 free, just
        // enough to surround the bars. It has to move if the bars do.
        c.FrameRect(12, 47, 119, 70, 2, Colour(120, 120, 200, 200));
        w.bold.Draw(c, "MUSIC", 14, 36, 22, Colour(255, 255, 255, 230));
        w.plain.Draw(c, "longer chain,", 140, 70, 15, Colour(220, 220, 255, 230));
        w.plain.Draw(c, "fuller song", 140, 90, 15, Colour(220, 220, 255, 230));
        w.Save(c, "equaliserpanel");
    }
    {
        // The link row runs along rows 8 to 24 from column 60; the boost track is rows 38 to 54,
        // columns 62 to 190.
        Canvas c(512, 128, Colour(0, 0, 0, 0));
        // Only the top left 420 by 64 is painted; the rest of the image stays transparent.
        c.FillRect(0, 0, 420, 64, Colour(10, 10, 40, 160));
        c.FrameRect(0, 0, 420, 64, 2, Colour(200, 200, 255, 220));
        w.bold.Draw(c, "CHAIN", 6, 22, 13, Colour(255, 255, 255, 230));
        w.bold.Draw(c, "BOOST", 6, 52, 13, Colour(255, 255, 255, 230));
        // The border is 2 thick, so the opening starts at (62, 38) and measures 128 by 16, the
        // same size as the boostbar image.
        c.FrameRect(60, 36, 132, 20, 2, Colour(255, 255, 255, 200));
        w.Save(c, "chainboostpanel");
    }
    {
        Canvas c(16, 16, kClear);
        c.FillCircle(8.0f, 8.0f, 7.0f, kWhite);
        c.FillCircle(8.0f, 8.0f, 3.5f, Colour(160, 160, 160));
        w.Save(c, "link");
    }
    {
        Canvas c(128, 16, kClear);
        for (int x = 0; x < 128; ++x)
        {
            // Divided by 127, not 128, so that the last column reaches exactly 1. Green falls from
            // 230 to 100 and blue from 60 to 0, which turns yellow into orange.
            const float t = static_cast<float>(x) / 127.0f;
            c.FillRect(x, 1, 1, 14,
                       Colour(255, static_cast<int>(230 - 130 * t), static_cast<int>(60 - 60 * t)));
        }
        w.Save(c, "boostbar");
    }
}

// Turns an attribute's name into words for a card. The two special cases match capitals exactly;
// any other text is only put into lower case, so "SPEED" would read "speed".
std::string AttributeWords(const std::string& attribute)
{
    if (attribute == "MANOEUVRABILITY")
    {
        return "turning";
    }
    if (attribute == "NEUTRAL")
    {
        return "nothing special";
    }
    std::string lower = attribute;
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char may hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](const unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

void Cards(Writer& w)
{
    struct Card
    {
        // Index into layout::Kinds(), from which the card takes its strong and weak attributes; it
        // must be a valid index there. It is separate from the card's place in the table, which
        // follows another order.
        int kind;
        const char* name;
        const char* title;
        const char* line;
        RGBA colour;
    };
    const Card cards[8] = {
        {2, "BuildersCard", "BUILDERS", "Four of them can push the trolley.", Colour(255, 130, 0)},
        {1, "JoggersCard", "JOGGERS", "Fast: take them to win the race.", Colour(220, 30, 30)},
        {3, "MimesCard", "MIMES", "They help the chain turn.", Colour(240, 240, 240)},
        // Their links are never the weakest, the one pursuers aim at; a pull, a cut or an arrest still
        // parts them like any other.
        {5, "GranniesCard", "GRANNIES", "Never the weakest link, but a pull still parts them.",
         Colour(190, 140, 220)},
        {6, "FatMenCard", "FAT MEN", "Steady, but slow to turn.", Colour(130, 80, 40)},
        {7, "BuskersCard", "BUSKERS", "Their music draws people in.", Colour(40, 150, 60)},
        {4, "SilencersCard", "SILENCERS", "They cut chains and take people away!", Colour(40, 40, 50)},
        {0, "ClefCard", "CLEF", "That's you. Go and make friends.", Colour(40, 90, 220)},
    };
    for (const Card& card : cards)
    {
        const layout::KindInfo& kind = layout::Kinds()[static_cast<std::size_t>(card.kind)];
        Canvas c(512, 512, Colour(10, 10, 30, 200));
        c.FrameRect(0, 0, 512, 512, 6, kGold);
        // Half the card's colour makes a darker band behind the white title: the mimes' 240
        // becomes 120. The band starts at 6 and is 500 wide, so it meets the inside of the gold
        // frame.
        c.FillRect(6, 6, 500, 110,
                   Colour(card.colour.red / 2, card.colour.green / 2, card.colour.blue / 2, 220));
        // Sizes must be measured with the font that draws the text, bold here and plain below, as
        // the two have different widths. The limit of 480 leaves 16 pixels at each side.
        w.bold.DrawCentred(c, card.title, 256, 86, w.bold.FitSize(card.title, 64, 480), kWhite);
        DrawChain(c, 150.0f, 330.0f, 150.0f, 3, card.colour);
        const std::string strong = "Good at: " + AttributeWords(kind.strong);
        const std::string weak = "Bad at: " + AttributeWords(kind.weak);
        w.plain.DrawCentred(c, strong, 256, 390, w.plain.FitSize(strong, 30, 480), Colour(160, 255, 160));
        w.plain.DrawCentred(c, weak, 256, 432, w.plain.FitSize(weak, 30, 480), Colour(255, 160, 160));
        w.plain.DrawCentred(c, card.line, 256, 480, w.plain.FitSize(card.line, 28, 480), kWhite);
        w.Save(c, card.name);
    }
}

// The given colour serves for both the border and the first line; the other lines are white.
void Banner(Writer& w, const std::string& name, const int width, const int height,
            const std::vector<std::string>& lines, const RGBA& colour)
{
    Canvas c(width, height, Colour(10, 10, 40, 190));
    c.FrameRect(0, 0, width, height, height >= 64 ? 4 : 2, colour);
    const int count = static_cast<int>(lines.size());
    const int size = std::max(10, std::min(height * 6 / 10 / std::max(1, count), 60));
    for (int i = 0; i < count; ++i)
    {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        // Lines are fitted one by one, so a long line shrinks without making the others smaller.
        const int fitted = w.bold.FitSize(line, size, width - 24);
        // The middle of the line's equal share of the height, plus two fifths of the text size to
        // get from the middle down to the baseline. With 256 rows, two lines and size 60 the
        // baselines are 64 + 24 = 88 and 192 + 24 = 216.
        const int baseline = height * (2 * i + 1) / (2 * count) + fitted * 2 / 5;
        w.bold.DrawCentred(c, line, width / 2, baseline, fitted, i == 0 ? colour : kWhite);
    }
    w.Save(c, name);
}

void Banners(Writer& w)
{
    Banner(w, "racehint", 768, 256,
           {"THE RACE", "Cross the start line, reach the finish", "within 6 seconds. Joggers are fast!"},
           kGold);
    {
        // Drawn 1024 wide from x 128: the right eighth is off-screen, so the text keeps to the left.
        Canvas c(1024, 256, Colour(0, 0, 0, 0));
        // Seven eighths of 1024 is 896, so the panel ends there and its texts centre on 448, not
        // 512.
        c.FillRect(0, 0, 896, 256, Colour(10, 10, 40, 190));
        c.FrameRect(0, 0, 896, 256, 4, kGold);
        w.bold.DrawCentred(c, "THE TROLLEY", 448, 80, 56, kGold);
        w.bold.DrawCentred(c, "It takes four builders to push it.", 448, 150, 36, kWhite);
        w.bold.DrawCentred(c, "Bring them here!", 448, 210, 36, kWhite);
        w.Save(c, "trolleyhint");
    }
    Banner(w, "trolleymission", 768, 32, {"MISSION: push the trolley with four builders"}, kGold);
    Banner(w, "trolleymissionhelper", 768, 128,
           {"NOT STRONG ENOUGH", "Find four builders to push the trolley"}, Colour(255, 120, 80));
    Banner(w, "trolleymissioncomplete", 768, 64, {"TROLLEY MISSION COMPLETE!"}, Colour(120, 255, 120));
    Banner(w, "raceobjective", 768, 64, {"RUN TO THE FINISH LINE!"}, kGold);
    Banner(w, "racewon", 768, 64, {"RACE WON! THE GATE STAYS OPEN"}, Colour(120, 255, 120));
    Banner(w, "racelost", 768, 64, {"RACE LOST! THE GATE IS CLOSING"}, Colour(255, 100, 100));
    Banner(w, "youwin", 768, 256, {"YOU WIN!", "You made it through the gate."}, Colour(120, 255, 120));
    Banner(w, "youlose", 768, 256, {"YOU LOSE", "The gate stayed shut."}, Colour(255, 100, 100));
    for (int digit = 0; digit <= 9; ++digit)
    {
        Canvas c(64, 64, kClear);
        c.FillCircle(32.0f, 32.0f, 30.0f, Colour(10, 10, 40, 190));
        // One string is both the glyph drawn and the file name, so digit 7 is saved as 7.png.
        const std::string text(1, static_cast<char>('0' + digit));
        w.bold.DrawCentred(c, text, 32, 52, 52, kGold);
        w.Save(c, text);
    }
}

// Particle sprites are grey with colour equal to alpha, so they look the same whichever way the
// drawing takes their alpha.
void Sprite(Writer& w, const std::string& name, const Canvas& shape)
{
    Canvas c(64, 64, kClear);
    for (int y = 0; y < 64; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            // Only the alpha of the shape is used, so its own colour is lost: alpha 128 gives 128
            // in all four channels. The shape must cover the full 64 by 64.
            const std::uint8_t a = shape.Get(x, y).alpha;
            c.Set(x, y, RGBA{a, a, a, a});
        }
    }
    w.Save(c, name);
}

void Particles(Writer& w)
{
    {
        Canvas glow(64, 64, kClear);
        for (int y = 0; y < 64; ++y)
        {
            for (int x = 0; x < 64; ++x)
            {
                // The half pixel measures from pixel centres; the middle then falls between pixels
                // 31 and 32 and the glow is symmetrical.
                const float dx = (static_cast<float>(x) + 0.5f - 32.0f) / 32.0f;
                const float dy = (static_cast<float>(y) + 0.5f - 32.0f) / 32.0f;
                const float d = std::sqrt(dx * dx + dy * dy);
                const float a = std::max(0.0f, 1.0f - d);
                // Squaring makes the glow fall off faster than a straight line: halfway out it is
                // 0.25, or alpha 64. Beyond radius 1, in the corners, the max above has already
                // made it 0.
                glow.Set(x, y, Colour(255, 255, 255, static_cast<int>(std::lround(255.0f * a * a))));
            }
        }
        Sprite(w, "breakparticle", glow);
    }
    {
        Canvas spark(64, 64, kClear);
        for (int y = 0; y < 64; ++y)
        {
            for (int x = 0; x < 64; ++x)
            {
                const float dx = std::fabs(static_cast<float>(x) + 0.5f - 32.0f) / 32.0f;
                const float dy = std::fabs(static_cast<float>(y) + 0.5f - 32.0f) / 32.0f;
                const float d = std::sqrt(dx * dx + dy * dy);
                // The round core fades out at 0.4 of the radius.
                const float core = std::max(0.0f, 1.0f - 2.5f * d);
                // The smaller of dx and dy is the distance to the nearer axis, so light remains
                // only within a twelfth of the radius of either one. That makes a cross of four
                // rays, which the second factor dims towards the tips.
                const float rays = std::max(0.0f, 1.0f - 12.0f * std::min(dx, dy)) * std::max(0.0f, 1.0f - d);
                // Near the middle core and rays add up to about 1.74; without the limit the value
                // would pass 255 and wrap in Colour, leaving a dark spot.
                const float a = std::min(1.0f, core + rays);
                spark.Set(x, y, Colour(255, 255, 255, static_cast<int>(std::lround(255.0f * a))));
            }
        }
        Sprite(w, "particle2", spark);
    }
    {
        Canvas star(64, 64, kClear);
        std::vector<V2d> points;
        for (int i = 0; i < 10; ++i)
        {
            // Ten corners 36 degrees apart, taking radius 30 and 12 in turn. Starting at minus 90
            // degrees puts the first tip straight up, at (32, 3).
            const float a = kPi * static_cast<float>(i) / 5.0f - 0.5f * kPi;
            const float r = i % 2 == 0 ? 30.0f : 12.0f;
            points.push_back(V2d{32.0f + r * std::cos(a), 33.0f + r * std::sin(a)});
        }
        star.FillPolygon(points, kWhite);
        Sprite(w, "dizzystar", star);
    }
}

// Surfaces of the models and the world.
Canvas Tile(const RGBA& base, const int noise, const std::uint32_t seed)
{
    // Callers paint joints and stripes after this, so those stay flat on top of the noise. The
    // surfaces use seeds 1 to 18 once each, 12 going directly to AddNoise for tex_pen; give a new
    // surface a number of its own.
    Canvas c(128, 128, base);
    c.AddNoise(noise, seed);
    return c;
}

void Surfaces(Writer& w)
{
    {
        Canvas c = Tile(Colour(150, 60, 45), 12, 1u);
        for (int row = 0; row < 8; ++row)
        {
            c.FillRect(0, row * 16, 128, 2, Colour(200, 190, 170));
            for (int k = 0; k < 4; ++k)
            {
                // Odd rows shift by half a brick: joints at 0, 32, 64 and 96 in even rows, at 16,
                // 48, 80 and 112 in odd ones. Rows and bricks divide 128 evenly, so the pattern
                // carries on when the picture repeats.
                c.FillRect(k * 32 + (row % 2) * 16, row * 16, 2, 16, Colour(200, 190, 170));
            }
        }
        w.Save(c, "tex_brick");
    }
    w.Save(Tile(Colour(225, 220, 205), 6, 2u), "tex_plaster");
    {
        Canvas c = Tile(Colour(40, 110, 40), 30, 3u);
        for (int i = 0; i < 60; ++i)
        {
            // The remainders scatter the leaves without random numbers, so they land alike in each
            // run: (0, 0), (37, 71), (74, 14) and so on. 37 shares no factor with 128, so no two
            // of the 60 share a column.
            c.FillCircle(static_cast<float>((i * 37) % 128), static_cast<float>((i * 71) % 128), 5.0f,
                         Colour(30, 80 + (i % 3) * 20, 30));
        }
        w.Save(c, "tex_hedge");
    }
    w.Save(Tile(Colour(200, 200, 195), 10, 4u), "tex_pillar");
    {
        Canvas c = Tile(Colour(230, 200, 30), 6, 5u);
        for (int y = 0; y < 128; y += 32)
        {
            c.FillRect(0, y, 128, 16, Colour(30, 30, 30));
        }
        w.Save(c, "tex_bollard");
    }
    {
        Canvas c = Tile(Colour(40, 90, 200), 8, 6u);
        c.FillRect(0, 56, 128, 16, Colour(60, 170, 70));
        c.FillRect(60, 0, 8, 128, Colour(60, 170, 70));
        w.Save(c, "tex_globe");
    }
    {
        Canvas c = Tile(Colour(150, 100, 55), 14, 7u);
        for (int y = 0; y < 128; y += 16)
        {
            c.FillRect(0, y, 128, 2, Colour(90, 60, 30));
        }
        w.Save(c, "tex_stall");
        // The same canvas is saved under a second name, so a change to the stall's picture changes
        // the crate's as well.
        w.Save(c, "tex_crate");
    }
    {
        Canvas c(128, 128, kWhite);
        for (int x = 0; x < 128; x += 32)
        {
            c.FillRect(x, 0, 16, 128, Colour(220, 40, 40));
        }
        w.Save(c, "tex_awning");
    }
    {
        Canvas c = Tile(Colour(120, 120, 130), 10, 8u);
        c.FrameRect(0, 0, 128, 128, 6, Colour(70, 70, 80));
        w.Save(c, "tex_gatehouse");
    }
    w.Save(Tile(Colour(70, 140, 50), 20, 9u), "tex_grass");
    {
        Canvas c = Tile(Colour(210, 200, 180), 6, 10u);
        c.FillRect(0, 0, 64, 64, Colour(180, 170, 150));
        c.FillRect(64, 64, 64, 64, Colour(180, 170, 150));
        w.Save(c, "tex_tiles");
    }
    {
        Canvas c = Tile(Colour(140, 140, 145), 14, 11u);
        // Joints on the top and left edges only; where the picture repeats, the neighbours supply
        // the other two, and drawing all four would double their width.
        c.FillRect(0, 0, 128, 2, Colour(100, 100, 105));
        c.FillRect(0, 0, 2, 128, Colour(100, 100, 105));
        w.Save(c, "tex_paving");
    }
    {
        Canvas c(256, 256, Colour(170, 150, 110));
        c.AddNoise(10, 12u);
        c.FrameRect(4, 4, 248, 248, 8, Colour(240, 220, 40));
        w.bold.DrawCentred(c, "HOLDING", 128, 118, 44, Colour(240, 220, 40));
        w.bold.DrawCentred(c, "PEN", 128, 172, 44, Colour(240, 220, 40));
        w.Save(c, "tex_pen");
    }
    {
        Canvas c(32, 256, kWhite);
        w.Save(c, "tex_line_start");
        Canvas end(32, 256, Colour(240, 220, 40));
        w.Save(end, "tex_line_end");
        Canvas finish(64, 256, kWhite);
        for (int y = 0; y < 256; y += 16)
        {
            for (int x = 0; x < 64; x += 16)
            {
                // Squares whose column and row numbers add up to an even number are dark. There
                // are 4 across and 16 down, both even, so the check continues across a repeat.
                if (((x + y) / 16) % 2 == 0)
                {
                    finish.FillRect(x, y, 16, 16, Colour(20, 20, 20));
                }
            }
        }
        w.Save(finish, "tex_line_finish");
    }
    {
        Canvas c = Tile(Colour(130, 85, 45), 10, 13u);
        for (int x = 0; x < 128; x += 12)
        {
            c.FillRect(x, 0, 2, 128, Colour(90, 55, 25));
        }
        w.Save(c, "tex_barrel");
    }
    w.Save(Tile(Colour(200, 200, 205), 8, 14u), "tex_metal");
    {
        Canvas c(128, 64, kWhite);
        c.FillRect(0, 0, 64, 32, Colour(220, 30, 30));
        c.FillRect(64, 32, 64, 32, Colour(220, 30, 30));
        w.Save(c, "tex_ball");
    }
    {
        Canvas c(64, 64, Colour(200, 200, 210));
        c.FillRect(0, 20, 64, 24, Colour(30, 120, 200));
        w.Save(c, "tex_can");
    }
    {
        Canvas c(64, 64, kClear);
        for (int i = 0; i < 64; i += 8)
        {
            // Two pixel wires every 8 pixels leave 6 by 6 holes that keep the clear background.
            c.FillRect(i, 0, 2, 64, Colour(220, 220, 230));
            c.FillRect(0, i, 64, 2, Colour(220, 220, 230));
        }
        c.FrameRect(0, 0, 64, 64, 3, Colour(220, 220, 230));
        w.Save(c, "tex_wire");
    }
    {
        Canvas c = Tile(Colour(110, 60, 40), 10, 15u);
        c.FrameRect(0, 0, 128, 128, 10, Colour(60, 60, 70));
        c.FillRect(0, 60, 128, 8, Colour(60, 60, 70));
        w.Save(c, "tex_door");
    }
    w.Save(Tile(Colour(200, 220, 235), 4, 16u), "tex_mirror");
    w.Save(Tile(Colour(235, 235, 235), 10, 17u), "tex_cloth");
    w.Save(Tile(Colour(250, 250, 250), 4, 18u), "tex_skin");
    {
        Canvas c(64, 64, kWhite);
        for (int y = 0; y < 64; y += 16)
        {
            c.FillRect(0, y, 64, 8, Colour(20, 20, 20));
        }
        w.Save(c, "tex_stripes");
    }
    {
        Canvas c(64, 64, kWhite);
        c.FillRect(0, 26, 64, 10, Colour(255, 255, 120));
        w.Save(c, "tex_hivis");
    }
}
} // namespace

// Returns true only if both fonts loaded and all files were written. After a failed write the
// others are still tried, so false can leave a partial set behind.
bool WriteAll(const std::string& root)
{
    Writer w;
    w.folder = root + "/textures/";
    // The fonts were opened when the Writer was made; testing them here means a font that didn't
    // load ends the run before any file is written.
    if (!w.bold.IsReady() || !w.plain.IsReady())
    {
        return false;
    }
    FrontEnd(w);
    Icons(w);
    Panels(w);
    Cards(w);
    Banners(w);
    Particles(w);
    Surfaces(w);
    return w.ok;
}

} // namespace textures
