# cmake -DCLI=program -DTEMPLATE=file.in -DOUTPUT=file -P WriteCompletion.cmake
# Fills the completion script's template with the program's command table.
set(ENV{ASAN_OPTIONS} detect_leaks=0)  # a sanitizer build's leak report would fail the run
execute_process(COMMAND ${CLI} --command-table OUTPUT_VARIABLE PROSELOOM_COMMAND_TABLE
  RESULT_VARIABLE code)
if(NOT code EQUAL 0 OR PROSELOOM_COMMAND_TABLE STREQUAL "")
  message(FATAL_ERROR "${CLI} --command-table failed (${code})")
endif()
string(FIND "${PROSELOOM_COMMAND_TABLE}" "'" quote)
if(NOT quote EQUAL -1)
  message(FATAL_ERROR "the command table holds a quote, which the completion cannot carry")
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
