/*
 * Builds a calibration mask for the projected image: a grid of grey cells, drawn as blocks or
 * blended into a smooth surface, shown, and saved as a PNG. setMaskCount must succeed first, since
 * it makes the image and the cell table the other steps work on. The show methods render the cells
 * into that one image and hand a packed grey copy to the m_show callback. saveMaskImage writes
 * whatever was rendered last, so the choice of show method decides what is stored. Pixels are
 * 24-bit with three equal channels, or 8-bit indexes into a grey table.
 */
#include "engine/MaskGrid.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include <QSaveFile>

#include "core/MachineConfig.h"
#include "core/PathManager.h"
#include "core/StickPath.h"

namespace {

// Starting grey of the cells made by setMaskCount; keeps its value between
// grids for the life of the process.
int g_startGrey = 240;

// Lines extended past the outer cell centres can leave 0..255, and converting such a float to
// uint8_t is undefined, so values are limited before the callers cast them.
float clampGrey(float v)
{
    return std::min(255.0f, std::max(0.0f, v));
}

// Value at position p on the line through (p0, v0) and (p1, v1).
float lineAt(float p, float p0, float v0, float p1, float v1)
{
    // Two points at the same position give no slope; returning the first value avoids a division
    // by zero.
    if (p1 == p0)
        return v0;
    return v0 + (v1 - v0) * (p - p0) / (p1 - p0);
}

// Fills out[0..count) from the values at the given increasing positions:
// straight lines between them, the first and last lines extended beyond
// (limited to 0..255).
void interpolate(const std::vector<float>& pos, const std::vector<float>& val, std::vector<float>& out, int count)
{
    // Needs at least two positions, because pos[1] and pos[n - 2] are read unchecked;
    // showBilinearImage ensures this by requiring two columns and two rows.
    out.assign(static_cast<size_t>(count), 0.0f);
    const size_t n = pos.size();
    size_t seg = 0;
    for (int p = 0; p < count; ++p) {
        const float fp = static_cast<float>(p);
        // Before the first centre the first line is carried on backwards. With centres 25 and 75
        // holding 210 and 240, position 0 gives 210 + 30 * (0 - 25) / 50 = 195.
        if (fp < pos[0]) {
            out[p] = clampGrey(lineAt(fp, pos[0], val[0], pos[1], val[1]));
        } else if (fp > pos[n - 1]) {
            out[p] = clampGrey(lineAt(fp, pos[n - 2], val[n - 2], pos[n - 1], val[n - 1]));
        } else {
            // p only grows, so seg never has to go back and the whole line takes one pass over the
            // positions. The bound seg + 2 < n keeps seg + 1 a valid index.
            while (seg + 2 < n && fp > pos[seg + 1])
                ++seg;
            out[p] = clampGrey(lineAt(fp, pos[seg], val[seg], pos[seg + 1], val[seg + 1]));
        }
    }
}

}  // namespace

// Makes no image and accepts any depth; setMaskCount is where a depth other than 24 or 8 is
// refused. A null stick is allowed and makes a save to USB fail.
MaskGrid::MaskGrid(int width, int height, int depth, const StickPath* stick)
    : m_width(width), m_height(height), m_depth(depth), m_stick(stick)
{
}

MaskGrid::~MaskGrid() = default;

int MaskGrid::setMaskCount(int columns, int rows)
{
    // An existing image also means refusal, so a grid that was set up keeps its counts and cells.
    if (m_image || (m_depth != 24 && m_depth != 8))
        return -1;
    // Counts come from the network: a zero count would divide by zero, a
    // negative or huge one size an enormous cell table.
    if (columns < 1 || rows < 1 || columns > m_width || rows > m_height)
        return -1;

    if (m_depth == 24) {
        m_image.reset(new QImage(m_width, m_height, QImage::Format_RGB888));
    } else {
        m_image.reset(new QImage(m_width, m_height, QImage::Format_Indexed8));
        QVector<QRgb> greys(256);
        for (int i = 0; i < 256; ++i)
            greys[i] = qRgb(i, i, i);
        m_image->setColorTable(greys);
    }
    // QImage reports a failed allocation as a null image. Dropping it keeps the rule that a set
    // m_image is usable, and lets a later call try again.
    if (m_image->isNull()) {
        m_image.reset();
        return -1;
    }
    m_image->fill(0);
    m_columns = columns;
    m_rows = rows;
    m_cells.assign(static_cast<size_t>(columns) * rows, Cell());
    // An 8-bit grid gets no starting pattern: its cells stay as Cell() makes them until
    // showMaskBlock sets them.
    if (m_depth == 8)
        return 0;

    const int cw = m_width / columns;
    const int ch = m_height / rows;
    for (int r = 0; r < rows; ++r) {
        // The greys step by 30 in a pattern that depends on the row and column parity. From 240, a
        // 2 x 2 grid gets 210 210 in the first row and 210 240 in the second, leaving g_startGrey
        // at 240 for the next grid.
        g_startGrey -= 30;
        for (int c = 0; c < columns; ++c) {
            if (r % 2 == 1)
                g_startGrey += 30;
            Cell& cell = m_cells[static_cast<size_t>(r) * columns + c];
            cell.x = cw / 2 + cw * c;
            cell.y = ch / 2 + ch * r;
            cell.gray = static_cast<float>(g_startGrey);
            if (c % 2 == 1 && c != columns - 1)
                g_startGrey -= 30;
        }
    }
    return 0;
}

// Does no bounds check: the caller must have an image and keep x and y inside it.
void MaskGrid::setGrey(int x, int y, uint8_t grey)
{
    uchar* row = m_image->scanLine(y);
    if (m_depth == 24) {
        row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = grey;
    } else {
        row[x] = grey;
    }
}

int MaskGrid::greyAt(int x, int y) const
{
    if (!m_image || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return -1;
    const uchar* row = m_image->constScanLine(y);
    return m_depth == 24 ? row[3 * x] : row[x];
}

// Clips at the right and bottom edges only, so x and y must not be negative.
void MaskGrid::fillRect(int x, int y, int w, int h, uint8_t grey)
{
    for (int yy = y; yy < y + h && yy < m_height; ++yy) {
        for (int xx = x; xx < x + w && xx < m_width; ++xx)
            setGrey(xx, yy, grey);
    }
}

void MaskGrid::show()
{
    if (!m_show || !m_image)
        return;
    // QImage pads each scan line to a multiple of 4 bytes, so rows are copied one by one into a
    // buffer of exactly width * height bytes. The buffer dies when show returns; the callback must
    // not keep the pointer.
    std::vector<uint8_t> grey(static_cast<size_t>(m_width) * m_height);
    for (int y = 0; y < m_height; ++y) {
        const uchar* row = m_image->constScanLine(y);
        uint8_t* out = grey.data() + static_cast<size_t>(y) * m_width;
        if (m_depth == 24) {
            for (int x = 0; x < m_width; ++x)
                out[x] = row[3 * x];
        } else {
            std::memcpy(out, row, static_cast<size_t>(m_width));
        }
    }
    m_show(grey.data(), static_cast<long long>(grey.size()));
}

int MaskGrid::showMaskBlock(int column, int row, unsigned grey)
{
    if (!m_image || column < 0 || column >= m_columns || row < 0 || row >= m_rows)
        return -1;
    const int cw = m_width / m_columns;
    const int ch = m_height / m_rows;
    Cell& cell = m_cells[static_cast<size_t>(row) * m_columns + column];
    cell.x = cw * column + cw / 2;
    cell.y = ch * row + ch / 2;
    cell.gray = static_cast<float>(grey);
    // Only the picture is cleared, so this block appears alone on black. The other cells keep
    // their greys, and showBlockImage can later draw them all together.
    m_image->fill(0);
    fillRect(cw * column, ch * row, cw, ch, static_cast<uint8_t>(grey & 0xFF));
    show();
    return 0;
}

int MaskGrid::showBlockImage()
{
    if (!m_image)
        return -1;
    // Whole-number division leaves any remainder black at the right and bottom: 100 pixels in 3
    // columns give blocks of 33, and pixel 99 belongs to none.
    const int cw = m_width / m_columns;
    const int ch = m_height / m_rows;
    m_image->fill(0);
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            const Cell& cell = m_cells[static_cast<size_t>(r) * m_columns + c];
            fillRect(cw * c, ch * r, cw, ch, static_cast<uint8_t>(static_cast<unsigned>(cell.gray) & 0xFF));
        }
    }

    // A 3 x 3 Gaussian (sigma 1.5 pixels); the border stays black.
    const float centre = 0.147761f;
    const float edge = 0.118318f;
    const float corner = 0.0947416f;
    // The filter reads the old image and writes a second one; working in place would mix already
    // smoothed neighbours into the sums.
    std::unique_ptr<QImage> smooth(new QImage(m_image->size(), m_image->format()));
    if (m_depth == 8)
        smooth->setColorTable(m_image->colorTable());
    smooth->fill(0);
    const int step = m_depth == 24 ? 3 : 1;
    for (int y = 1; y + 1 < m_height; ++y) {
        const uchar* up = m_image->constScanLine(y - 1);
        const uchar* mid = m_image->constScanLine(y);
        const uchar* down = m_image->constScanLine(y + 1);
        uchar* out = smooth->scanLine(y);
        for (int x = 1; x + 1 < m_width; ++x) {
            const int l = (x - 1) * step, m = x * step, r = (x + 1) * step;
            float sum = centre * mid[m] + edge * (up[m] + down[m] + mid[l] + mid[r]) +
                        corner * (up[l] + up[r] + down[l] + down[r]);
            // The nine weights add up to just under 1 and the cast drops the fraction, so a flat
            // area of 200 comes out as 199.
            const uint8_t v = static_cast<uint8_t>(std::min(255.0f, sum));
            for (int k = 0; k < step; ++k)
                out[m + k] = v;
        }
    }
    m_image = std::move(smooth);
    show();
    return 0;
}

int MaskGrid::showBilinearImage()
{
    if (!m_image)
        return -1;
    // Blending needs two centres in each direction and works on 24-bit images. In other cases the
    // image is shown as it stands and the result is still 0.
    if (m_depth == 24 && m_columns >= 2 && m_rows >= 2 && m_cells.size() > 3) {
        std::vector<float> pos, val, line;
        std::vector<int> columnX(static_cast<size_t>(m_columns));
        // Column pass: a value for every pixel row at each column's centre.
        for (int c = 0; c < m_columns; ++c) {
            pos.clear();
            val.clear();
            for (int r = 0; r < m_rows; ++r) {
                const Cell& cell = m_cells[static_cast<size_t>(r) * m_columns + c];
                pos.push_back(static_cast<float>(cell.y));
                val.push_back(cell.gray);
            }
            // The x of the first row's cells serves for the whole column, limited to the image
            // because it is used as a pixel index.
            columnX[c] = std::min(std::max(m_cells[c].x, 0), m_width - 1);
            interpolate(pos, val, line, m_height);
            for (int y = 0; y < m_height; ++y)
                setGrey(columnX[c], y, static_cast<uint8_t>(line[y]));
        }
        // Row pass: along each row through the values at the column centres.
        pos.clear();
        for (int c = 0; c < m_columns; ++c)
            pos.push_back(static_cast<float>(columnX[c]));
        for (int y = 0; y < m_height; ++y) {
            // The values at the centres are collected before the row is written, since the loop
            // below overwrites those same pixels. As every pixel gets a value, the image needs no
            // clearing first.
            val.clear();
            const uchar* row = m_image->constScanLine(y);
            for (int c = 0; c < m_columns; ++c)
                val.push_back(row[3 * columnX[c]]);
            interpolate(pos, val, line, m_width);
            for (int x = 0; x < m_width; ++x)
                setGrey(x, y, static_cast<uint8_t>(line[x]));
        }
    }
    show();
    return 0;
}

// Gives one text line per grid row, each grey followed by a space, such as "210 210 " and then
// "210 240 ".
QString MaskGrid::toText() const
{
    QString text;
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c)
            text += QString("%1 ").arg(static_cast<double>(m_cells[static_cast<size_t>(r) * m_columns + c].gray));
        text += "\n";
    }
    return text;
}

// The machine's serial number in the name keeps masks of different machines apart in one
// directory; without one the name is mask-serial.png.
QString MaskGrid::maskPath(const QString& dir)
{
    std::string serial = Singleton<MachineConfig>::instance()->machineSelrial.get();
    if (serial.empty())
        serial = "serial";
    return dir + "/mask-" + QString::fromStdString(serial) + ".png";
}

int MaskGrid::saveMaskImage(bool toUsb)
{
    if (!m_image)
        return -1;
    QString dir;
    if (toUsb) {
        if (m_stick)
            dir = m_stick->usbPath();
        // With no stick object or no mounted path there is nowhere to write, so the save fails
        // before a file is touched.
        if (dir.isEmpty())
            return -1;
    } else {
        dir = Singleton<PathManager>::instance()->get(PATH_ETC);
    }
    const QString path = maskPath(dir);

    // 8-bit grey, indexed: entry i of the colour table is grey i. The image
    // is grey already, so its first channel is the index.
    QImage out(m_width, m_height, QImage::Format_Indexed8);
    QVector<QRgb> greys(256);
    for (int i = 0; i < 256; ++i)
        greys[i] = qRgba(i, i, i, 255);
    out.setColorTable(greys);
    for (int y = 0; y < m_height; ++y) {
        const uchar* row = m_image->constScanLine(y);
        uchar* o = out.scanLine(y);
        for (int x = 0; x < m_width; ++x)
            o[x] = m_depth == 24 ? row[3 * x] : row[x];
    }

    // Every print multiplies this file in: write it whole or not at all.
    QSaveFile file(path);
    // The order matters: commit, which puts the new file in place of the old one, is reached only
    // after the PNG was written in full. On failure the earlier mask stays.
    bool saved = file.open(QIODevice::WriteOnly) && out.save(&file, "PNG") && file.commit();
    if (!saved)
        file.cancelWriting();
    ::sync();
    std::printf("\"%s\" %d\n", path.toUtf8().constData(), saved ? 1 : 0);
    return saved ? 0 : -1;
}
