#pragma once
// The film-life warnings by the tank's count of layers (the film lasts 15000):
// what the window shows after a job and what its buttons say. One table for
// the window's own test and for the whole program's.

#include <vector>

#include "uikit/PopupDialog.h"

struct FilmLifeRow {
    int count;            // the tank's count after the job
    const char* text;     // "" for no warning
    const char* subject;  // the command server's popup subject
    int kind;             // POPUP_OK or POPUP_YES_NO
    const char* first;    // button texts
    const char* second;   // "" for none
};

inline const std::vector<FilmLifeRow>& filmLifeRows()
{
    static const char* const half =
        "Resin tank film life remaning: 50%. We recommendinspecting the film before your next print.";
    static const char* const quarter =
        "Resin tank film life remaning: 25%. We recommenoinspecting the film before your next print.";
    static const char* const none =
        "Resin tank film has reached total printed layers. To ensure print accuracy, we suggest replacing the "
        "film and resetting the layer count to zero.";
    static const std::vector<FilmLifeRow> rows = {
        {0, "", "", 0, "", ""},
        {7499, "", "", 0, "", ""},
        {9000, half, "TankRemainLife 50%", POPUP_OK, "Close", ""},
        {12000, quarter, "TankRemainLife 25%", POPUP_OK, "Close", ""},
        {15000, none, "TankRemainLife 0%", POPUP_YES_NO, "Ignore&Continue", "Reset to 0"},
        {16000, none, "TankRemainLife 0%", POPUP_YES_NO, "Ignore&Continue", "Reset to 0"},
    };
    return rows;
}
