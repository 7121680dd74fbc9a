// The DOS Tables window: the choice of table, its operations and the table editor.
#pragma once
#include "ui/panel.h"

namespace dostables {

// Opened by the menu bar's " D&OS Tables " title.
extern ui::Panel dos_tables_window;
// The operations of the chosen table (items inside the DOS Tables window) and the table
// editor (keys and mouse on the table window), for tests.
extern ui::Panel operations, table_editor;

enum OperationItem : uint8_t { OP_EDIT, OP_IMPORT, OP_RESTORE, OP_RETURN };

}  // namespace dostables
