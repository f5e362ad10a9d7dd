# Runs tarnel-cal convert, terms and the no-argument summary on fixed inputs.
# Expected values: the converted dates are worked out by hand in
# convert_expected.notes; the term times are the known 2000 values.

function(expect_equal what actual expected)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${what}:\n--- got ---\n${actual}\n--- expected ---\n${expected}")
  endif()
endfunction()

# convert: good lines converted in order, bad lines reported by number, status 2.
execute_process(COMMAND ${TOOL} convert INPUT_FILE ${DATA}/convert_input.txt
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
file(READ ${DATA}/convert_expected.tsv expected)
expect_equal("convert output" "${out}" "${expected}")
expect_equal("convert status" "${rc}" "2")
foreach(line 5 6 7 8 11)
  if(NOT err MATCHES "line ${line}: expected three integers")
    message(FATAL_ERROR "convert: no error for line ${line}:\n${err}")
  endif()
endforeach()
foreach(line 1 2 3 4 9 10 12)
  if(err MATCHES "line ${line}:")
    message(FATAL_ERROR "convert: good line ${line} reported:\n${err}")
  endif()
endforeach()

# A clean run exits 0; a last line without a newline is still converted.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/clean_input.txt "2000 2 5")
execute_process(COMMAND ${TOOL} convert INPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/clean_input.txt
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
expect_equal("clean convert" "${out}" "2000\t2\t5\t1\t2000\t1\t1\t0\t29\t16\t14\t4\t10\n")
expect_equal("clean convert status" "${rc}" "0")

# terms: 24 lines, index 0 = 小寒, minute 60 kept.
execute_process(COMMAND ${TOOL} terms 2000 OUTPUT_VARIABLE out RESULT_VARIABLE rc)
expect_equal("terms status" "${rc}" "0")
string(REGEX MATCHALL "[^\n]*\n" lines "${out}")
list(LENGTH lines count)
expect_equal("terms line count" "${count}" "24")
list(GET lines 0 first)
list(GET lines 2 spring)
list(GET lines 12 heat)
list(GET lines 23 solstice)
expect_equal("小寒 2000" "${first}" "0\t1\t6\t8\t55\t小寒\n")
expect_equal("立春 2000" "${spring}" "2\t2\t4\t20\t35\t立春\n")
expect_equal("小暑 2000" "${heat}" "12\t7\t7\t2\t60\t小暑\n")
expect_equal("冬至 2000" "${solstice}" "23\t12\t21\t21\t29\t冬至\n")

foreach(bad "" "20x0" "99999999999")
  if(bad STREQUAL "")
    execute_process(COMMAND ${TOOL} terms RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  else()
    execute_process(COMMAND ${TOOL} terms ${bad} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  endif()
  expect_equal("terms '${bad}' status" "${rc}" "2")
endforeach()

# No arguments: one line about the day.
execute_process(COMMAND ${CMAKE_COMMAND} -E env TARNEL_TODAY=2000-02-05 ${TOOL}
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
expect_equal("summary status" "${rc}" "0")
expect_equal("summary" "${out}" "2000年2月5日 星期六  农历正月初一  庚辰年 戊寅月 癸巳日  属龙  春节\n")

execute_process(COMMAND ${TOOL} --help OUTPUT_VARIABLE out RESULT_VARIABLE rc)
expect_equal("help status" "${rc}" "0")
foreach(word convert terms TARNEL_TODAY)
  if(NOT out MATCHES "${word}")
    message(FATAL_ERROR "--help does not explain ${word}")
  endif()
endforeach()
