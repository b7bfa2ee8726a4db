#pragma once

class QPushButton;

// A screen that takes a button made for it elsewhere (the history of its record, say)
// into its own row or column of buttons.
class ButtonHost {
public:
    virtual ~ButtonHost() = default;
    // Places the button after the screen's own, or at `position` when the screen says.
    virtual QPushButton *addButton(QPushButton *button, int position = -1) = 0;
};
