# The Windows program folder, laid out as the programs expect it and as the installer and
# the portable zip carry it:
#
#   tebrio.exe, tebrio-batch.exe            the window and the batch program
#   locale/messages_gl.mo                   the Galician catalogue
#   fonts/open-sans/OpenSans-Regular.ttf    the cards' font
#   copyright.txt, README.md                licences and the manual
#   licences/                               the licences of the libraries linked in
#                                           (scripts/build-windows.sh lays them there)
#   examples/                               the demo championship
#   mdbtools/                               mdb-sql.exe, mdb-export.exe, mdb-count.exe, which
#                                           read the .mdb files, with their licence texts

install(TARGETS tebrio tebrio-batch RUNTIME DESTINATION .)
install(FILES ${TEBRIO_PROGRAM_DIR}/locale/messages_gl.mo DESTINATION locale)
install(FILES ${TEBRIO_PROGRAM_DIR}/fonts/open-sans/OpenSans-Regular.ttf
        DESTINATION fonts/open-sans)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/../copyright DESTINATION . RENAME copyright.txt)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION .)
foreach(example demo.mdb demo.lxf)
  if(EXISTS ${CMAKE_SOURCE_DIR}/examples/${example})
    install(FILES ${CMAKE_SOURCE_DIR}/examples/${example} DESTINATION examples)
  endif()
endforeach()

# Built apart (scripts/windows/build-mdbtools.sh); the build's own program folder gets them
# too, so that the tests run them where the installed programs do.
set(TEBRIO_MDBTOOLS_DIR "" CACHE PATH "The cross-built mdbtools programs and their licences")
if(TEBRIO_MDBTOOLS_DIR)
  file(GLOB mdbtools_files ${TEBRIO_MDBTOOLS_DIR}/*)
  add_custom_command(OUTPUT ${TEBRIO_PROGRAM_DIR}/mdbtools/mdb-sql.exe
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${TEBRIO_MDBTOOLS_DIR} ${TEBRIO_PROGRAM_DIR}/mdbtools
    DEPENDS ${mdbtools_files}
    COMMENT "Laying the mdbtools programs beside the programs")
  add_custom_target(tebrio_mdbtools ALL DEPENDS ${TEBRIO_PROGRAM_DIR}/mdbtools/mdb-sql.exe)
  add_dependencies(tebrio_data_files tebrio_mdbtools)
  install(DIRECTORY ${TEBRIO_MDBTOOLS_DIR}/ DESTINATION mdbtools)
endif()
