# The README's command-line section is the program's own --help text, word for word:
#   cmake -DEXE=<formshift> -DREADME=<README.md> -P check_readme_help.cmake
execute_process(COMMAND ${EXE} --help RESULT_VARIABLE rc OUTPUT_VARIABLE help)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "formshift --help failed (${rc})")
endif()
file(READ ${README} readme)
string(FIND "${readme}" "`formshift --help`:\n\n```\n${help}```" at)
if(at LESS 0)
  message(FATAL_ERROR "README.md's command-line section differs from formshift --help; paste this:\n${help}")
endif()
