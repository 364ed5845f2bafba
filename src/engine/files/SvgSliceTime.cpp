/*
 * Opens a print file just to return its slice time, and registers that function with Utils as a
 * callback.
 */
#include "engine/files/SvgSliceTime.h"

#include "engine/files/SvgParser.h"
#include "core/Utils.h"

QString readSvgxSliceTime(const QString& path)
{
    SvgParser reader(path.toUtf8().toStdString(), 1024);
    if (reader.open() != 0)
        return QString();
    return QString::fromStdString(reader.params().sliceTime);
}

void installSliceTimeReader()
{
    Utils::setSliceTimeReader(readSvgxSliceTime);
}
