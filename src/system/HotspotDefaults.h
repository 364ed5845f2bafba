#pragma once

#include <QString>

// The default passphrase of the printer's hotspot: eight digits drawn once
// per printer from the system's random source, the first time it is asked
// for (the program asks at start), and kept in "hotspot-default.cfg" in the
// settings folder (owner-only, written whole or not at all). Printers so
// never share one passphrase.
namespace HotspotDefaults {

// The stored default; made and stored first when there is none (or the
// stored text is not eight digits). "" only when it cannot be stored.
QString passphrase();
// Where it is kept.
QString filePath();

}  // namespace HotspotDefaults
