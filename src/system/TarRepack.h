#pragma once

// The archive an update package is extracted from is one this program wrote.
// repackTar() copies the members that passed the package check (listed by
// UpdatePackages::listTar, checked by membersStayInside) into a plain
// archive, and nothing else: whatever a tar could read in the original
// beyond what the check saw (members stored after the archive's end, records
// another tar reads differently) is not in the copy, so the members tar
// extracts are exactly the checked ones.
//
// Each member is written under its plain path (plainMemberPath): a folder
// (type '5', the top folder itself left out), a file with its data, a hard
// link with its plain target, a symbolic link with its stored target; mode
// bits (07777), owner numbers and modification time as stored, no owner
// names. A name or link target longer than its header field goes in a GNU
// long-name record, as GNU tar and BusyBox tar read them. The copy ends with
// two zero blocks.

#include <vector>

#include <QString>

#include "system/UpdatePackages.h"

namespace UpdatePackages {

// Writes the copy of the members of the archive at from to the file to
// (replaced when it exists): true, or false with the reason in why (a read
// or write failure, a file too large for a tar header).
bool repackTar(const QString& from, const std::vector<Member>& members, const QString& to, QString* why);

}  // namespace UpdatePackages
