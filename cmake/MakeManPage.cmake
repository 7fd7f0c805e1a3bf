# cmake -DPROGRAM=exe -DINCLUDE=file.h2m -DOUTPUT=page.1 [-DCOMMANDS=ON] -P MakeManPage.cmake
# A manual page from the program's own --help and --version (help2man), so it never drifts from
# them; with COMMANDS, each command's help (proseloom-cli help COMMAND) becomes a subsection.
find_program(HELP2MAN help2man REQUIRED)
# In a sanitizer build a leak report at exit would fail the run that only asks for help.
set(ENV{ASAN_OPTIONS} detect_leaks=0)

# roff reads a backslash as an escape and a leading dot or quote as a request.
function(as_roff text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(READ ${INCLUDE} extra)
if(COMMANDS)
  execute_process(COMMAND ${PROGRAM} --command-table OUTPUT_VARIABLE table RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --command-table failed")
  endif()
  # The first row is the program's own: an empty path, then its commands.
  string(REGEX MATCH "^\t([^\t]*)" row "${table}")
  string(REPLACE " " ";" commands "${CMAKE_MATCH_1}")
  list(REMOVE_ITEM commands help)
  string(APPEND extra "\n[COMMANDS]\n")
  foreach(command IN LISTS commands)
    # A data folder that does not exist: the help then shows no one's saved choices.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env PROSELOOM_HOME=${OUTPUT}.no-home
      ${PROGRAM} help ${command} OUTPUT_VARIABLE text RESULT_VARIABLE code)
    if(NOT code EQUAL 0)
      message(FATAL_ERROR "${PROGRAM} help ${command} failed")
    endif()
    string(FIND "${text}" "\n当前默认值" defaults)
    if(NOT defaults EQUAL -1)
      string(SUBSTRING "${text}" 0 ${defaults} text)
    endif()
    as_roff("${text}" text)
    string(APPEND extra ".SS ${command}\n.nf\n${text}\n.fi\n")
  endforeach()
endif()
file(WRITE ${OUTPUT}.h2m "${extra}")
execute_process(COMMAND ${HELP2MAN} --no-info --no-discard-stderr --locale=C.UTF-8
  --include=${OUTPUT}.h2m --output=${OUTPUT} ${PROGRAM} RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "help2man ${PROGRAM} failed")
endif()
# Chinese has no spaces to break lines at: set the page ragged-right and unhyphenated, and let
# roff break after any Chinese character or punctuation (\: is a break point of no width).
file(READ ${OUTPUT} page)
string(REGEX REPLACE "(\n\\.TH [^\n]*\n)" "\\1.ad l\n.nh\n" page "${page}")
file(WRITE ${OUTPUT} "${page}")
execute_process(COMMAND perl -CSD -Mutf8 -pi -e
  "s/([\\p{Han}\\x{3000}-\\x{303F}\\x{FF00}-\\x{FFEF}\\x{2018}-\\x{201D}])(?=\\S)/\$1\\\\:/g unless /^[.']/"
  ${OUTPUT} RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "marking the break points of ${OUTPUT} failed")
endif()
execute_process(COMMAND gzip -9 -n -f ${OUTPUT} RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "gzip ${OUTPUT} failed")
endif()
