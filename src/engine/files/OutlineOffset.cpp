/*
 * Rewrites the outlines of one layer document so that they are a fixed distance larger or smaller.
 * offsetSvg() walks the path elements and takes each through the same chain: text to integer
 * points, Clipper offset, cleaning, and back to text. The points travel in one Paths value that
 * every stage changes in place, and an empty result is the sign that the outline has vanished.
 * Nothing is kept between calls.
 */
#include "engine/files/OutlineOffset.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <QDomDocument>
#include <QDomNodeList>

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;

// Coordinates are kept within a kilometre, well inside Clipper's range.
const float kMaxMicrometres = 1.0e9f;

cInt toMicrometres(float mm)
{
    float v = mm * 1000.0f;
    // Converting a NaN or an infinity to an integer is undefined, so both become 0 before the
    // clamp. The final cast truncates towards zero: 1.2345 mm becomes 1234.
    if (!std::isfinite(v))
        return 0;
    v = std::max(-kMaxMicrometres, std::min(kMaxMicrometres, v));
    return static_cast<cInt>(v);
}

bool isNumberStart(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Path data made only of what parsePathData understands: absolute "M" and
// "L", "Z", plain decimals and blanks.
bool isPlainPathData(const QByteArray& d)
{
    for (char c : d) {
        if ((c >= '0' && c <= '9') || c == '-' || c == '.' || c == ' ' || c == '\t' ||
            c == '\n' || c == '\r' || c == 'M' || c == 'L' || c == 'Z' || c == 'z')
            continue;
        return false;
    }
    return true;
}

int64_t cross(const IntPoint& o, const IntPoint& a, const IntPoint& b)
{
    // Twice the signed area of the triangle o, a, b. With coordinates near 1e9 a difference is
    // about 2e9 and a product about 4e18, so the result stays near 8e18, below the 64-bit limit of
    // about 9.2e18. Wider coordinates would overflow.
    return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
}

int64_t distance2(const IntPoint& a, const IntPoint& b)
{
    int64_t dx = a.X - b.X, dy = a.Y - b.Y;
    return dx * dx + dy * dy;
}

void cleanPath(Path& path, int64_t d)
{
    const size_t n = path.size();
    if (n == 0)
        return;
    const int64_t d2 = d * d;
    // These are squared lengths. For d = 20, d2 is 400 and close is 100, so a point has to lie at
    // least 10 micrometres from the last kept one, and its two neighbours 20 apart.
    const int64_t close = std::min<int64_t>(d2 / 2, 100);
    std::vector<bool> removed(n, false);
    auto nextOf = [&](size_t i) {
        size_t j = (i + 1) % n;
        while (removed[j] && j != i)
            j = (j + 1) % n;
        return j;
    };

    // The outline is closed, so the last point serves as the predecessor of the first. prev is the
    // last point kept; visited counts points judged, which ends the loop after one round.
    size_t prev = n - 1;
    size_t cur = 0;
    size_t visited = 0;
    while (visited < n && cur != prev) {
        size_t next = nextOf(cur);
        // Area test: drop points that enclose (almost) no area with their
        // neighbours, and the run of followers while that area stays small.
        int64_t area = std::llabs(cross(path[prev], path[cur], path[next]));
        if (area < d2) {
            int64_t sum = area;
            removed[cur] = true;
            ++visited;
            cur = next;
            while (visited < n && cur != prev) {
                next = nextOf(cur);
                area = std::llabs(cross(path[prev], path[cur], path[next]));
                // prev stays put while the run grows, so the triangles fan out from it. The point
                // that would bring the sum to d2 ends the run and is judged again by the outer
                // loop with a new sum.
                if (sum + area >= d2)
                    break;
                sum += area;
                removed[cur] = true;
                ++visited;
                cur = next;
            }
            continue;
        }
        // Distance and angle test.
        bool keep = distance2(path[prev], path[cur]) >= close &&
                    distance2(path[prev], path[next]) >= d2;
        if (keep) {
            double ax = double(path[prev].X - path[cur].X), ay = double(path[prev].Y - path[cur].Y);
            double bx = double(path[next].X - path[cur].X), by = double(path[next].Y - path[cur].Y);
            double la = std::sqrt(ax * ax + ay * ay), lb = std::sqrt(bx * bx + by * by);
            // A point on a straight line sees its neighbours in opposite directions, cosine -1,
            // and is dropped; a right angle gives 0 and is kept. A zero length counts as straight.
            double cosine = (la > 0 && lb > 0) ? (ax * bx + ay * by) / (la * lb) : -1.0;
            keep = cosine >= -0.999999;
        }
        ++visited;
        if (keep) {
            prev = cur;
            cur = nextOf(cur);
        } else {
            removed[cur] = true;
            cur = next;
        }
    }

    Path kept;
    kept.reserve(n);
    for (size_t i = 0; i < n; ++i)
        if (!removed[i])
            kept.push_back(path[i]);
    if (kept.size() < 3 && kept.size() >= 2 && distance2(kept[0], kept[1]) < d2)
        kept.clear();
    path.swap(kept);
}

}  // namespace

const char* readNumber(const char* text, float& value)
{
    // strtof supplies the value only. The position comes from the scan below, which accepts a
    // minus sign at the front alone, so "1.5-2" stops before the second number.
    value = std::strtof(text, nullptr);
    const char* p = text;
    if (*p == '-')
        ++p;
    while ((*p >= '0' && *p <= '9') || *p == '.')
        ++p;
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

void parsePathData(const char* data, Paths& paths)
{
    Path current;
    const char* p = data;
    for (;;) {
        char c = *p;
        // The last path is stored even when it is empty, so data without points yields one empty
        // path. "L" and "Z" are skipped below: the points simply follow each other and every path
        // counts as closed.
        if (c == '\0') {
            paths.push_back(current);
            return;
        }
        if (c == 'M') {
            if (!current.empty()) {
                paths.push_back(current);
                current.clear();
            }
            ++p;
        } else if (isNumberStart(c)) {
            float x = 0, y = 0;
            const char* q = readNumber(p, x);
            if (*q != '\0')
                q = readNumber(q, y);
            else
                y = 0;
            current.emplace_back(toMicrometres(x), toMicrometres(y));
            // Always move on, even over a lone "-" or ".".
            p = q > p ? q : p + 1;
        } else {
            ++p;
        }
    }
}

QString formatPathData(const Paths& paths)
{
    QString out;
    char buf[96];
    for (const Path& path : paths) {
        if (path.empty())
            continue;
        // A 1 mm square comes out as "M 0.000 0.000 L 1.000 0.000 1.000 1.000 0.000 1.000 Z ".
        std::snprintf(buf, sizeof(buf), "M %.3f %.3f L ", path[0].X / 1000.0, path[0].Y / 1000.0);
        out += QLatin1String(buf);
        for (size_t i = 1; i < path.size(); ++i) {
            std::snprintf(buf, sizeof(buf), "%.3f %.3f ", path[i].X / 1000.0, path[i].Y / 1000.0);
            out += QLatin1String(buf);
        }
        out += QLatin1String("Z ");
    }
    return out;
}

void offsetPaths(Paths& paths, int delta)
{
    ClipperLib::ClipperOffset offset(2.0, 0.25);
    Paths solution;
    try {
        offset.AddPaths(paths, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        offset.Execute(solution, double(delta));
    } catch (...) {
        // Coordinates out of Clipper's range: nothing can be offset.
        solution.clear();
    }
    paths.swap(solution);
}

void cleanPaths(Paths& paths, int64_t distance)
{
    for (Path& path : paths)
        cleanPath(path, distance);
    paths.erase(std::remove_if(paths.begin(), paths.end(),
                               [](const Path& p) { return p.size() < 3; }),
                paths.end());
}

bool offsetSvg(QByteArray& svg, float distance)
{
    QDomDocument doc;
    if (!doc.setContent(svg, false))
        return false;
    float micrometres = distance * 1000.0f;
    if (!std::isfinite(micrometres))
        micrometres = 0;
    // A distance beyond a metre is no outline correction.
    micrometres = std::max(-1.0e6f, std::min(1.0e6f, micrometres));
    const int delta = static_cast<int>(micrometres);
    QDomNodeList list = doc.elementsByTagName("path");
    int i = 0;
    // The node list is live and shrinks when an element is removed, so i advances only past
    // elements that stay; otherwise the one after a removed element would be skipped.
    while (i < list.length()) {
        QDomElement element = list.item(i).toElement();
        QByteArray d = element.attribute("d").toLatin1();
        if (!isPlainPathData(d)) {
            ++i;
            continue;
        }
        Paths paths;
        parsePathData(d.constData(), paths);
        offsetPaths(paths, delta);
        cleanPaths(paths, 20);
        // An element without a "d" attribute also ends here, since its single empty path does not
        // survive.
        if (paths.empty()) {
            element.parentNode().removeChild(element);
        } else {
            element.setAttribute("d", formatPathData(paths));
            ++i;
        }
    }
    svg = doc.toByteArray(1);
    return true;
}
