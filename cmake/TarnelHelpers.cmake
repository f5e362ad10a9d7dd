# Small helpers shared by the tests/ and bench/ trees.

# tarnel_add_gtest(NAME LABEL area SOURCES ... LIBS ...)
# A GoogleTest program registered with CTest (one CTest test per program, so a
# program's fixtures and tables run together), labelled with its area.
function(tarnel_add_gtest name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" TIMEOUT ${T_TIMEOUT}
                       ENVIRONMENT "TZ=UTC;LC_ALL=C.UTF-8")
endfunction()

# tarnel_add_qtest(NAME LABEL area SOURCES ... LIBS ...)
# A Qt Test program run on the offscreen platform. In a build without Qt
# (TARNEL_QT=OFF, the sanitizer build) it does nothing, so test folders can
# mix GoogleTest and Qt Test programs without guards of their own.
function(tarnel_add_qtest name)
  if(NOT TARNEL_QT)
    return()
  endif()
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test Qt6::Widgets)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" TIMEOUT ${T_TIMEOUT}
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=UTC;LC_ALL=C.UTF-8")
endfunction()

# tarnel_use_tarnel_cal(TARGET)
# Lets a test program run the terminal tool through tests/support/run_tool.h:
# defines TARNEL_CAL as the tool's path and builds the tool first.
function(tarnel_use_tarnel_cal target)
  target_compile_definitions(${target} PRIVATE TARNEL_CAL="$<TARGET_FILE:tarnel-cal>")
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  add_dependencies(${target} tarnel-cal)
endfunction()

# tarnel_embed_text(<out variable> <text file> <generated .inc name> <delimiter> <comment>)
# Turns a data file of the source tree into a raw string literal at build time
# (cmake/embed_text.cmake), so the program carries the data without reading any
# file. Sets <out variable> to the generated file, to be listed among the
# target's sources; it lands in ${CMAKE_CURRENT_BINARY_DIR}/generated.
function(tarnel_embed_text out text inc delimiter comment)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/generated/${inc})
  add_custom_command(
    OUTPUT ${generated}
    COMMAND ${CMAKE_COMMAND} -DIN=${text} -DOUT=${generated} -DDELIMITER=${delimiter}
            -P ${PROJECT_SOURCE_DIR}/cmake/embed_text.cmake
    DEPENDS ${text} ${PROJECT_SOURCE_DIR}/cmake/embed_text.cmake
    COMMENT "${comment}"
    VERBATIM)
  set(${out} ${generated} PARENT_SCOPE)
endfunction()
