# The two credit lines that PCREAuthor and PCREPortAuthor return.  REXX
# programs may print them in fixed columns, so each must be exactly 29
# characters: a name, one blank, and an address in angle brackets.
set(TOLMABIN_AUTHOR "Philip Hazel <ph10@cam.ac.uk>" CACHE STRING
    "Credit line of the PCRE library's author (29 characters: name <address>)")
set(TOLMABIN_PORT_AUTHOR "Tolma Bin <port@tolmabin.org>" CACHE STRING
    "Credit line of the package's author (29 characters: name <address>)")

foreach(setting TOLMABIN_AUTHOR TOLMABIN_PORT_AUTHOR)
  set(line "${${setting}}")
  string(LENGTH "${line}" len)
  if(NOT len EQUAL 29)
    message(FATAL_ERROR "${setting} must be 29 characters of the form 'name <address>'; \"${line}\" has ${len}")
  endif()
  if(NOT line MATCHES "^[^ <>\"\\\\][^<>\"\\\\]* <[^ <>\"\\\\]+>$")
    message(FATAL_ERROR "${setting} must be a name, a blank and an address in angle brackets (29 characters); got \"${line}\"")
  endif()
endforeach()
