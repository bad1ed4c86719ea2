# The skin (a Qt style sheet) beside the program, and the string table that
# the font settings are read from, built into the platform library.
configure_file(${CMAKE_CURRENT_LIST_DIR}/qbsk.lib ${QB_STAGE_DIR}/qbsk.lib COPYONLY)
target_sources(quillbay_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/appearance/appearance.qrc)
