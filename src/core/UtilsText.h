#pragma once

class UtilsText {
protected:
    UtilsText() = default;
};
