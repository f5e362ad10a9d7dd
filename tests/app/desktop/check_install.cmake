# Installs into a fresh prefix, then checks each installed file.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()

set(desktop ${PREFIX}/share/applications/org.tarnel.calendar.desktop)
set(metainfo ${PREFIX}/share/metainfo/org.tarnel.calendar.metainfo.xml)
foreach(path ${PREFIX}/bin/tarnel-calendar ${desktop} ${metainfo}
        ${PREFIX}/share/icons/hicolor/scalable/apps/org.tarnel.calendar.svg)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${desktop} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${out}")
endif()
file(READ ${desktop} entry)
string(FIND "${entry}" "\nCategories=Office;Calendar;Qt;\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the desktop entry lacks Categories=Office;Calendar;Qt;")
endif()

# --no-net: the check must not depend on reaching the web site.
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --pedantic ${metainfo}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate: ${out}")
endif()
