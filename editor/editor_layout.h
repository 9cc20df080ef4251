// Where everything lies in the 675 x 399 window (left, top, right, bottom),
// which skin bitmaps the editor uses, and the tags its controls send. At
// twice the size (1350 x 798) every place is scaled() and the bitmaps are
// the double-size ones, 1000 numbers on.
#pragma once

#include "platform/gui/geometry.h"

inline constexpr int kBackgroundBitmap = 176;
inline constexpr int kAboutBitmap = 178;
inline constexpr int kHandleBitmap = 180;
inline constexpr int kSwitchBitmap = 201;
inline constexpr int kDoubleSizeBitmaps = 1000;

constexpr int bitmapFor(int bitmap, int scale) { return scale >= 2 ? bitmap + kDoubleSizeBitmaps : bitmap; }
constexpr CRect scaled(const CRect& r, int scale)
{
    return {r.left * scale, r.top * scale, r.right * scale, r.bottom * scale};
}

// The window's size when the background bitmap cannot tell it.
inline constexpr int kWindowWidth = 675;
inline constexpr int kWindowHeight = 399;

inline constexpr CRect kMenuRect{11, 0, 40, 21};
inline constexpr CRect kAboutRect{0, 0, 675, 363};
inline constexpr CRect kVersionTextRect{54, 240, 200, 250};
inline constexpr CColor kVersionTextColor{244, 243, 4};

// Slider i of parameters 0-9 lies at kSliderLeft, kSliderTop + kSliderPitch * i.
inline constexpr int kSliderCount = 10;
inline constexpr int kSliderLeft = 61;
inline constexpr int kSliderTop = 12;
inline constexpr int kSliderPitch = 36;
inline constexpr int kSliderWidth = 596;
inline constexpr int kSliderHeight = 30;
inline constexpr int kHandleWidth = 62;
// A row reads, from left to right: its name, the handle's travel, its
// learned controller (or "LEARN") and its value. The travel stops short of
// the texts, so the handle never lies over any of them.
inline constexpr int kSliderNameInset = 10;   // from the row's left end
inline constexpr int kSliderNameWidth = 54;   // "Feedback"
inline constexpr int kSliderValueInset = 10;  // from the row's right end
inline constexpr int kSliderValueWidth = 58;  // "2176.9 ms", "-inf dB"
inline constexpr int kSliderLearnWidth = 44;  // "CC 127", "LEARN", left of the value
inline constexpr int kSliderTextGap = 6;      // between the learn tag and the value
inline constexpr int kSliderTravelGap = 8;    // between a text and the handle at either end
inline constexpr int kSliderValueLeft = kSliderLeft + kSliderWidth - kSliderValueInset - kSliderValueWidth;
inline constexpr int kSliderLearnLeft = kSliderValueLeft - kSliderTextGap - kSliderLearnWidth;
// The handle's left edge at value 0 and at value 1.
inline constexpr int kSliderMinPos = kSliderLeft + kSliderNameInset + kSliderNameWidth + kSliderTravelGap;
inline constexpr int kSliderMaxPos = kSliderLearnLeft - kSliderTravelGap - kHandleWidth;
static_assert(kSliderMinPos == 133 && kSliderMaxPos == 469, "the skin's artwork marks this travel");

inline constexpr CPoint kFixSwitch{10, 56};
inline constexpr CPoint kGatingSwitch{36, 56};
inline constexpr int kSwitchSize = 19;
// The switches' learn tags (the switch's name over "CC 21" or "LEARN"),
// beneath them in the column left of the sliders.
inline constexpr CRect kSwitchCaptionRects[] = {{4, 84, 61, 112}, {4, 118, 61, 146}};

// The current program's number and name, in the product band.
inline constexpr CRect kProgramNameRect{240, 370, 560, 399};
