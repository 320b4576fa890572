# The Windows program folder, laid out as the programs expect it and as the installer and
# the portable zip carry it:
#
#   tebrio.exe, tebrio-batch.exe            the window and the batch program
#   locale/messages_gl.mo                   the Galician catalogue
#   fonts/open-sans/OpenSans-Regular.ttf    the cards' font
#   copyright.txt, README.md                licences and the manual
#   examples/                               the demo championship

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
