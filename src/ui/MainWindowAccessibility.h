#pragma once

class MainWindow;

// Makes the main window usable without the mouse and with assistive
// technology:
//  - every control gets a name that is read out and says what the control
//    does: the picture buttons are named by their tool tips (they show no
//    text), the list and the text box by the labels above them, the player
//    as a whole (the captioned buttons are named by their captions, and the
//    player's own controls name themselves);
//  - a ring shows which control has the keyboard focus.
void setUpAccessibility(MainWindow &window);
