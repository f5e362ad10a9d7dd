# Runs `tarnel-cal month` for 22 April 2012 (April begins on a Sunday; the
# month holds 愚人节, 清明, 谷雨 and the first of the 4th lunar month) and
# compares the output with the expected listing; then checks that a bad date
# and bad arguments fail with a message and no listing.
execute_process(COMMAND ${TOOL} month 2012 4 22 OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tarnel-cal month 2012 4 22 failed with ${rc}")
endif()
file(READ ${DATA}/month_2012_04_22.tsv expected)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "unexpected output:\n${out}\nexpected:\n${expected}")
endif()

foreach(args "2012;2;30" "2101;1;1" "0;12;31" "2012;x;1" "2012;4")
  execute_process(COMMAND ${TOOL} month ${args} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(rc EQUAL 0 OR NOT out STREQUAL "" OR err STREQUAL "")
    message(FATAL_ERROR "tarnel-cal month ${args}: expected a failure with a message, got ${rc} '${out}' '${err}'")
  endif()
endforeach()
