#pragma once

#include <functional>
#include <string>

#include <QString>

// Installs the kernel files of an unpacked kernel package (script.bin,
// uImage, boot.scr, sun8i-s3-korvane.dtb) onto the boot partition
// "mmcblk0p1". Each file is written beside the old one, synced and renamed
// over it, so a power cut leaves the old file or the new one, never neither.
// The partition is mounted with the USB code page of the language, asked
// from codePage at each install (none: "437"). Any thread; it blocks.
class KernelInstaller {
public:
    explicit KernelInstaller(std::function<QString()> codePage);

    // 1 when every file present in dir was installed, 0 when the partition
    // cannot be mounted or a file could not be written (the old file stays).
    int installKernel(const std::string& dir);

private:
    std::function<QString()> m_codePage;
};
