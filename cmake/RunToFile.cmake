# cmake -DPROGRAM=... -DARGUMENTS="a;b" -DOUTPUT=... -P RunToFile.cmake:
# runs PROGRAM with ARGUMENTS and puts its standard output into OUTPUT, whole
# or not at all (a failed run leaves the old file). For files the build makes
# with a program it built (varnok's completions and manual page).
execute_process(COMMAND ${PROGRAM} ${ARGUMENTS} OUTPUT_FILE ${OUTPUT}.part RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "${PROGRAM} ${ARGUMENTS} failed (${result})")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
