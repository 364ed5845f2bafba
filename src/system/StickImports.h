#pragma once

#include <QString>

class PrintJobService;

// The imports from a USB stick into the machine: three settings groups, the
// light mask and the light-calibration file.
//
// - Idle gate: an import changes something only while the machine is idle,
//   as the print-job service reports it: ready (not printing, paused, busy,
//   homing or in error) with no job under way. Otherwise every import
//   returns NotIdle and touches nothing, on the stick or in the machine.
// - Settings: "PrintingPara_RT7.json", "PrinterConfig_RT7.json" and
//   "General_RT7.json" in the stick's top folder, each into the live
//   configuration, saved only when the whole file was read; a file with a
//   mistyped value or a value outside its range (a motion block the motor
//   must not be given) is refused as a whole (Failed, nothing saved, the
//   settings in use read back from their own file). The stick's
//   files stay. A printer configuration taken sets the Z motor's homing
//   speed on the machine (held for that moment, when nobody else holds it).
// - The light mask ("mask-<serial>.png" on the stick): taken when it has the
//   machine's resolution once turned as the machine turns its images, saved
//   as 8-bit grey into the settings folder and removed from the stick.
// - The light-calibration file (the first "*.brellis" on the stick): offered
//   first (the caller asks the user), then copied by the caller to the
//   target; once copied it replaces the older calibration files, the
//   machine takes it (held as above) and the stick's file goes.
// - No widgets: each import returns its outcome (and the file's name); the
//   window turns it into the popup's text. Runs on the GUI thread.
class StickImports {
public:
    enum class Outcome {
        NotIdle,      // the machine is not idle: nothing done
        NoFile,       // the stick has no such file (nothing to show)
        Loaded,
        Failed,       // settings: the file was refused
        Unreadable,   // mask: not an image
        WrongSize,    // mask: not the machine's resolution
        WrongDepth,   // mask: neither 8, 24 nor 32 bits a pixel
        NotSaved,     // mask: could not be written
    };
    struct Result {
        Outcome outcome = Outcome::NoFile;
        QString fileName;  // the stick's file, by name
        // The window shows a popup for it.
        bool shown() const { return outcome != Outcome::NotIdle && outcome != Outcome::NoFile; }
    };

    explicit StickImports(PrintJobService& jobs);

    bool machineIdle() const;

    Result importPrintingPara(const QString& stick);
    Result importPrinterConfig(const QString& stick);
    Result importGeneral(const QString& stick);
    Result importMaskImage(const QString& stick);

    // The stick's light-calibration file, remembered as the one offered;
    // "" (and nothing offered) when the machine is not idle or there is none.
    QString offerLightCalibration(const QString& stick);
    QString offeredLightCalibration() const { return m_offered; }
    // Where the offered file is to be copied (the settings folder).
    QString lightCalibrationTarget() const;
    // The offered file was copied to its target: the older calibration files
    // go, the machine takes the new one, the stick's file goes; the offer
    // ends. False when nothing was offered.
    bool lightCalibrationCopied();

private:
    PrintJobService& m_jobs;
    QString m_offered;
};
