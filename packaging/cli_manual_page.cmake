# Writes the manual page of marrowick-cli from the program's own help, so that it
# names every command and option that the program has:
#   cmake -DCLI=... -DHELP2MAN=... -DEXTRA=marrowick-cli.h2m -DOUTPUT=marrowick-cli.1.gz
#         -P cli_manual_page.cmake
# help2man turns "marrowick-cli --help" into the page; a COMMANDS section adds each
# command's own "--help" text, and EXTRA adds the hand-written sections.

function(run_cli output_variable)
  execute_process(COMMAND "${CLI}" ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "'${CLI} ${ARGN}' failed (${status})")
  endif()
  set(${output_variable} "${text}" PARENT_SCOPE)
endfunction()

# Help text as it is, in roff: backslashes and minus signs escaped, and no line that
# roff would read as a request.
function(as_roff output_variable text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${output_variable} "${text}" PARENT_SCOPE)
endfunction()

run_cli(program_help --help)
# The commands are the lines "  NAME ..." below "Commands:".
string(REGEX REPLACE ".*\nCommands:\n" "" command_block "${program_help}")
string(REGEX REPLACE "\n\n.*" "" command_block "${command_block}")
string(REGEX MATCHALL "(^|\n)  [a-z][a-z-]*" command_lines "${command_block}")
if(NOT command_lines)
  message(FATAL_ERROR "'${CLI} --help' lists no commands")
endif()

set(commands_section "[COMMANDS]\nEach command's operands and options, as\n.B marrowick\\-cli\n.I COMMAND\n.B \\-\\-help\nshows them.\n")
foreach(line IN LISTS command_lines)
  string(STRIP "${line}" command)
  run_cli(command_help ${command} --help)
  as_roff(command_help "${command_help}")
  string(APPEND commands_section ".SS ${command}\n.nf\n${command_help}.fi\n")
endforeach()

get_filename_component(output_folder "${OUTPUT}" DIRECTORY)
set(sections "${output_folder}/marrowick-cli-commands.h2m")
set(page "${output_folder}/marrowick-cli.1")
file(WRITE "${sections}" "${commands_section}")

execute_process(
  COMMAND "${HELP2MAN}" --no-info --section 1 --source "Marrowick" --include "${EXTRA}"
          --include "${sections}" --output "${page}" "${CLI}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed (${status})")
endif()
# Compressed as Debian keeps manual pages, without a name or time in the header.
execute_process(COMMAND gzip -9nc "${page}" OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed (${status})")
endif()
