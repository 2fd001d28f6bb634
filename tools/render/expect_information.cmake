# cmake -DPROGRAM=... -DARGS=a;b -DOUTPUT=regex -P expect_information.cmake:
# the program must print what was asked to standard output (matching OUTPUT
# whole), nothing to standard error, and end with exit code 0.
execute_process(COMMAND ${PROGRAM} ${ARGS} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "exit code ${code}, expected 0 (stderr: ${err})")
endif()
if(NOT out MATCHES "^${OUTPUT}$")
  message(FATAL_ERROR "standard output is not '${OUTPUT}': '${out}'")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "unexpected standard error: '${err}'")
endif()
