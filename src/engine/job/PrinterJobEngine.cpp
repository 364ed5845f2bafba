/*
 * Passes the print-job service's calls on to the one Printer object and gathers the facts about a
 * file that the checks before a print use. Commands and setFault() go through machineMade(), which
 * asks for the object without testing for it; queries and release() go through machine() and fall
 * back to a neutral answer while there is none. inspectPrintFile() needs no Printer, only the
 * file's own reader and MachineConfig.
 */
#include "engine/job/PrinterJobEngine.h"

#include "core/MachineConfig.h"
#include "engine/files/PrintFileParser.h"
#include "engine/Printer.h"
#include "engine/job/JobRules.h"
#include "engine/PrintThread.h"
#include "core/Singleton.h"
#include "engine/files/SvgParser.h"
#include "core/Utils.h"
#include "engine/files/PrintFiles.h"

namespace {

Printer* machine()
{
    return Singleton<Printer>::exists() ? Singleton<Printer>::instance() : nullptr;
}

Printer* machineMade()
{
    return Singleton<Printer>::instance();
}

}  // namespace

PrintFileFacts inspectPrintFile(const QString& path)
{
    PrintFileFacts f;
    f.exists = Utils::isFileExist(path);
    const bool svgx = path.endsWith(QLatin1String(".svgx"), Qt::CaseInsensitive);
    f.qsl = path.endsWith(QLatin1String(".qsl"), Qt::CaseInsensitive);
    f.printable = svgx || f.qsl;
    // A missing file or a foreign extension returns here before any reader is built, so the
    // remaining facts keep their defaults.
    if (!f.exists || !f.printable)
        return f;
    const MachineConfig* cfg = Singleton<MachineConfig>::instance();
    if (f.qsl) {
        PrintFileParser parser;
        parser.setMachinePrintingPara(cfg->printingPara);
        // A job of no layers would home and report a print that never was.
        f.readable = parser.checkFile(path.toUtf8().toStdString(), true) == 0 && parser.workPara().model.layerCount > 0;
        // These three facts are set for .qsl files only; an .svgx file leaves them at their
        // defaults and gets outOfRange instead.
        f.resolutionOk = parser.checkResolution(int(cfg->XRes), int(cfg->YRes)) == 0;
        f.versionOk = parser.checkVersion();
        f.decodable = parser.isDecodable();
        return f;
    }
    SvgParser reader(path.toUtf8().constData(), 2024);
    // A file cut short (its SVG end missing) would home and fail at a layer
    // it does not have.
    f.readable = reader.open() == 0 && reader.params().model.layerCount > 0 && PrintFiles::checkSvgxFile(path);
    // The range check reads the model again, so it runs only on a file already found readable; an
    // unreadable one is reported as such, not as out of range.
    f.outOfRange = f.readable && JobRules::modelFileOutOfRange(path, *cfg) != 0;
    return f;
}

PrintFileFacts PrinterJobEngine::inspect(const QString& path)
{
    return inspectPrintFile(path);
}

int PrinterJobEngine::print(const QString& path)
{
    return machineMade()->print(path);
}

int PrinterJobEngine::pause()
{
    return machineMade()->pausePrint();
}

int PrinterJobEngine::resume()
{
    return machineMade()->resumePrint();
}

int PrinterJobEngine::abort()
{
    return machineMade()->abortPrint();
}

MachineState PrinterJobEngine::status() const
{
    Printer* p = machine();
    // A plain cast: MachineState must keep the same numbering as the Printer's print status.
    return p ? MachineState(p->getPrintStatus()) : MachineState::Uninitialized;
}

void PrinterJobEngine::release()
{
    if (Printer* p = machine())
        p->destroy();
}

void PrinterJobEngine::setFault()
{
    // The fault is stored in the Printer itself, so status() reads it back from there.
    machineMade()->setPrintStatus(PrintStatusError);
}

bool PrinterJobEngine::pauseRequested() const
{
    Printer* p = machine();
    return p && p->printThread()->isPauseRequested();
}

bool PrinterJobEngine::isFinished() const
{
    Printer* p = machine();
    return p && p->isPrintFinished();
}

PrintProgress PrinterJobEngine::progress()
{
    Printer* p = machine();
    return p ? p->progressSnapshot() : PrintProgress();
}

PrintJobRecord PrinterJobEngine::lastJob() const
{
    Printer* p = machine();
    return p ? p->getLastJob() : PrintJobRecord();
}

std::string PrinterJobEngine::exitCode()
{
    Printer* p = machine();
    if (!p)
        return std::string();
    // A std::string must not be built from a null pointer, so a null code becomes "".
    const char* code = p->getErrorCode();
    return code ? code : "";
}

bool PrinterJobEngine::coverOpen() const
{
    Printer* p = machine();
    return p && p->isDoorOpen();
}
