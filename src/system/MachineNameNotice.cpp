/*
 * Passes a name on as a signal, without storing it.
 */
#include "system/MachineNameNotice.h"

void MachineNameNotice::announce(const QString& name)
{
    emit sig_machineNameChange(name);
}
