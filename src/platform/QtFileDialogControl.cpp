#include "platform/QtFileDialogControl.h"

// The dialog itself comes in its own change; until then every use counts as
// cancelled.

void QtFileDialogControl::ShowOpen()
{
    m_cancelled = true;
}

void QtFileDialogControl::ShowSave()
{
    m_cancelled = true;
}
