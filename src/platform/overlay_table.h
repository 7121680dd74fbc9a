// The overlays, each declared once: its id, its output section, what it holds, its source files.
// The compiler reads this table for the id enum (overlay.h) and the loader's image table
// (dos/overlay_dos.cpp); the build turns the same lines into the linker script's overlay
// fragments (tools/overlay_script.py), since a linker script has no preprocessor. Order is
// the order of the load images behind the region. Every listed file's code is excluded from
// the resident code and linked at the region; a file that is missing or listed twice stops
// the build.
//
// VESK_OVERLAY(ID, section, "what it holds", "src/-relative files, blank-separated")
// No include guard: the includer defines VESK_OVERLAY for what it builds from each line.

VESK_OVERLAY(INFO, info, "the About, Greetz and Thanx screens",
             "help/about.cpp help/greetings.cpp help/thanks.cpp help/plasma.cpp help/glyph_canvas.cpp "
             "help/info_screen.cpp help/random.cpp")
VESK_OVERLAY(FILES, files, "the file selector with the selectors' Load and Save dialogs, and Save Changes",
             "ui/file_selector.cpp ui/file_list.cpp ui/drive_chooser.cpp selectors/object_files.cpp "
             "library/save_program.cpp")
VESK_OVERLAY(INSTALL, install, "installing and removing the driver, chain tracing, the library check at start",
             "install/install.cpp install/image_builder.cpp install/placement.cpp install/trace.cpp "
             "library/file_check.cpp library/store_check.cpp")
VESK_OVERLAY(KBD, kbd, "the Keyboard Editor and the State Window dialog",
             "kbdtools/keyboard_editor.cpp kbdtools/layout_edit.cpp kbdtools/state_dialog.cpp "
             "kbdtools/state_grids.cpp")
VESK_OVERLAY(FONT_EDITOR, editor, "the Font Editor",
             "fonttools/font_editor.cpp fonttools/editor_view.cpp fonttools/glyph_tools.cpp")
VESK_OVERLAY(FONT_SCALE, scale, "the Scale Font dialog with the scaler, and the Font Test windows",
             "fonttools/scale_dialog.cpp fonttools/scaler.cpp fonttools/font_test.cpp")
