#pragma once

class UtilsFiles {
protected:
    UtilsFiles() = default;
};
