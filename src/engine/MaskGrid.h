#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QImage>
#include <QString>

class StickPath;

// The light-uniformity grid of the remote debug mode: an image of the mask's
// size laid out in columns x rows cells, each with a grey level. The cells
// are drawn as flat blocks or as a smooth bilinear surface, shown on the LCD
// and finally saved as the mask file "mask-<serial>.png" that the layer
// renderer multiplies into every layer.
//
// Results: 0 success, -1 refused or failed. One thread (the one serving the
// remote connection) calls everything; nothing is locked.
class MaskGrid {
public:
    struct Cell {
        int x = 0;        // pixel column of the centre
        int y = 0;        // pixel row of the centre
        float gray = 0;   // 0..255
    };
    // Where a drawing goes to be shown: a width x height byte image and its
    // size (the machine object's raw-image transfer).
    using ShowFunction = std::function<int(const void*, long long)>;

    // Image width, height and depth (24: a grey RGB picture; 8: indexed).
    // The stick is where saveMaskImage(true) writes; without one there is
    // never a stick to write to. It must outlive the grid.
    MaskGrid(int width, int height, int depth, const StickPath* stick = nullptr);
    ~MaskGrid();
    MaskGrid(const MaskGrid&) = delete;
    MaskGrid& operator=(const MaskGrid&) = delete;

    void setShowFunction(ShowFunction show) { m_show = std::move(show); }

    // Creates the image and the cells once: -1 when they exist, for a depth
    // other than 24 or 8, or for counts below 1 or above the image size.
    int setMaskCount(int columns, int rows);
    // Sets one cell's grey and shows that cell alone.
    int showMaskBlock(int column, int row, unsigned grey);
    // Shows every cell as a flat block, smoothed.
    int showBlockImage();
    // Shows a bilinear surface through the cell centres.
    int showBilinearImage();
    // Each row's greys, each followed by a blank, then "\n".
    QString toText() const;
    // Writes the mask file to the USB stick (true) or the configuration
    // directory (false): 0, or -1 without a stick or when the write failed.
    int saveMaskImage(bool toUsb);

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    const std::vector<Cell>& cells() const { return m_cells; }
    const QImage* image() const { return m_image.get(); }
    // The grey of pixel (x, y) of the image (its first channel).
    int greyAt(int x, int y) const;
    // "mask-" + serial + ".png" in dir ("serial" when no serial is set).
    static QString maskPath(const QString& dir);

private:
    void setGrey(int x, int y, uint8_t grey);
    void fillRect(int x, int y, int w, int h, uint8_t grey);
    void show();

    std::unique_ptr<QImage> m_image;
    int m_columns = 0;
    int m_rows = 0;
    int m_width = 0;
    int m_height = 0;
    int m_depth = 0;
    std::vector<Cell> m_cells;
    ShowFunction m_show;
    const StickPath* m_stick = nullptr;
};
