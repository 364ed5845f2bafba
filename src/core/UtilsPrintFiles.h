#pragma once

class UtilsPrintFiles {
protected:
    UtilsPrintFiles() = default;
};
