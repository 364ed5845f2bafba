#include "SvgSliceTime.h"

#include "SvgParser.h"
#include "Utils.h"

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
