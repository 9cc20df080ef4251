// A slider of the panel: the toolkit's slider, with the parameter's name at
// the left of its row, its value in the engine's unit at the right and, left
// of the value, its learned controller ("CC 21") or, while it waits for one,
// "LEARN" in the accent colour with the row outlined. The handle's travel
// lies between the name and the learn tag, so it never covers a text.
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gui/controls.h"

class ParameterSlider : public CHorizontalSlider {
public:
    ParameterSlider(const CRect& size, CControlListener* listener, long tag, int minPos, int maxPos, CBitmap* handle,
                    CBitmap* background, CPoint offset, long style, const char* name);

    // Each marks the slider dirty only when its text changes.
    void setSampleRate(float rate);
    void setLearnState(std::int32_t controller, bool waiting);

    // What the row shows now.
    const std::string& getName() const { return name; }
    std::string valueText() const;
    std::string learnText() const;
    bool isWaitingForController() const { return waiting; }

    void draw(CDrawContext* context) override;

    // Where the texts lie in the row (window coordinates).
    CRect nameBox() const;
    CRect valueBox() const;
    CRect learnBox() const;
    // The pixels each text may cover now.
    CRect nameInk() const;
    CRect valueInk() const;
    CRect learnInk() const;

private:
    int scale() const;  // the frame's

    std::string name;
    float sampleRate = 44100.0f;
    std::int32_t controller = 0;
    bool waiting = false;
};
