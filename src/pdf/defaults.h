#pragma once
// The writer's own choices for what a table leaves open. The card sheet relies on them:
// a natural row of 10 pt text is 2 * 3 + 1.2 * 10 = 18 pt (6.35 mm), so the four natural
// rows of a sheet take 25.4 mm of the 30 mm it can spare, and the two natural rows above
// the spacer (12.7 mm) put the sheet's middle line inside the 15 mm spacer.

#include "pdf/table.h"

namespace tebrio::pdf::defaults {

// Text size of a cell that no FONTSIZE rule reaches.
inline constexpr double kFontSize = 10.0;
// Room between a cell's edges and its text, left and right / top and bottom.
inline constexpr double kPaddingX = 3.0;
inline constexpr double kPaddingY = 3.0;
// One line of text at size s takes a line box of kLineHeight * s; its baseline stands
// kBaseline * s above the bottom of that box, which leaves room for the descenders.
inline constexpr double kLineHeight = 1.2;
inline constexpr double kBaseline = 0.25;
// Placement of a cell's text where no ALIGN or VALIGN rule reaches.
inline constexpr Align kAlign = Align::Left;
inline constexpr VAlign kVAlign = VAlign::Bottom;

// The natural height of a row whose largest text size is `size`.
constexpr double natural_row_height(double size) {
    return 2 * kPaddingY + kLineHeight * size;
}

}  // namespace tebrio::pdf::defaults
