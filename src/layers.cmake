# The layers of the program: which paths of src/ each one holds and which layers it may
# use. The build makes one library per layer from this table, with only its own paths on
# its include root, and the include-graph test checks every include of src/ against it, so
# a rule is written down here once. A path is a folder or a file; the longest path that
# holds a file names its layer. Every list of uses is complete: nothing comes in through a
# layer in between that is not named here as well.

set(TEBRIO_LAYERS platform pdf resources domain wxp main_window window_program batch_program
  build_tools)

# Our stand-ins for platform interfaces: child processes, catalogue, UTF-8, ADO, column
# values. Knows no tokens and no PDF.
set(TEBRIO_LAYER_platform_PATHS platform)
set(TEBRIO_LAYER_platform_USES)

# The PDF writer: table model, layout, pages, fonts, the file written whole. Knows pages and
# tables, nothing of tokens.
set(TEBRIO_LAYER_pdf_PATHS pdf)
set(TEBRIO_LAYER_pdf_USES platform)

# The embedded pictures, below everything that shows them.
set(TEBRIO_LAYER_resources_PATHS
  specific_classes/embedded_png.h specific_classes/embedded_png.cpp
  specific_classes/korva_ico.h specific_classes/korva_ico.cpp specific_classes/korva_ico_png.inc
  specific_classes/korva_logo.h specific_classes/korva_logo.cpp
  specific_classes/korva_logo_png.inc)
set(TEBRIO_LAYER_resources_USES pdf platform)

# Config, database, records, collection, card sheet, report document: no window.
set(TEBRIO_LAYER_domain_PATHS specific_classes)
set(TEBRIO_LAYER_domain_USES pdf platform resources)

# The reusable window toolkit; the window hands it whatever it shows.
set(TEBRIO_LAYER_wxp_PATHS classes/wxp)
set(TEBRIO_LAYER_wxp_USES platform)

set(TEBRIO_LAYER_main_window_PATHS modules/main)
set(TEBRIO_LAYER_main_window_USES wxp domain resources pdf platform)

set(TEBRIO_LAYER_window_program_PATHS tebrio.cpp single_app.h single_app.cpp
  reader_preference.h reader_preference.cpp)
set(TEBRIO_LAYER_window_program_USES main_window wxp domain resources pdf platform)

# The same generation without a window: nothing of the window's toolkit.
set(TEBRIO_LAYER_batch_program_PATHS tebrio_batch.cpp batch_options.h batch_options.cpp)
set(TEBRIO_LAYER_batch_program_USES domain resources pdf platform)

# What the build runs to make sources (the logo's image stream): the PDF writer's PNG
# decoder and compressor, built for the build machine.
set(TEBRIO_LAYER_build_tools_PATHS build_tools)
set(TEBRIO_LAYER_build_tools_USES pdf platform)

# The layers that may use wxWidgets' GUI library. Every other layer links wx base alone and
# may include only these of its headers.
set(TEBRIO_WX_GUI_LAYERS wxp main_window window_program)
set(TEBRIO_WX_BASE_HEADERS wx/base64.h wx/filename.h wx/init.h wx/log.h wx/string.h
  wx/translation.h
  # the Lenex reader: .lxf archives and the encodings a .lef may declare
  wx/mstream.h wx/strconv.h wx/zipstrm.h)
