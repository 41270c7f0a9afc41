# Regina looks for libTOLMABIN.so in its addon directory before it asks the
# dynamic linker, so installing there needs no environment variable and no
# ldconfig run.  The directory is the one of Regina's own regutil package,
# .../regina-rexx/<Regina's version> (3.6 on Debian 12, 3.9.5 on Debian 13):
# it is asked of the Regina installed, never assumed.  TOLMABIN_ADDON_DIR
# given on the command line is taken as it is.
if(NOT DEFINED CACHE{TOLMABIN_ADDON_DIR})
  find_program(REGINA_EXECUTABLE regina)
  set(_regina_version "")
  if(REGINA_EXECUTABLE)
    # "REXX-Regina_3.6(MT) 5.00 31 Dec 2011"
    execute_process(COMMAND ${REGINA_EXECUTABLE} -v OUTPUT_VARIABLE _answer ERROR_VARIABLE _answer
      RESULT_VARIABLE _ignored)
    if(_answer MATCHES "REXX-Regina_([0-9]+(\\.[0-9]+)*)")
      set(_regina_version ${CMAKE_MATCH_1})
    endif()
  endif()
  set(_lib_dirs /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE} /usr/lib64 /usr/lib /usr/local/lib)
  set(_addon_dir "")
  set(_how "")
  if(_regina_version)
    foreach(d ${_lib_dirs})
      if(NOT _addon_dir AND EXISTS ${d}/regina-rexx/${_regina_version}/libregutil.so)
        set(_addon_dir ${d}/regina-rexx/${_regina_version})
        set(_how "the directory of Regina ${_regina_version}'s regutil")
      endif()
    endforeach()
  endif()
  if(NOT _addon_dir)
    # No version from regina itself: the one regutil there is.
    set(_found "")
    foreach(d ${_lib_dirs})
      file(GLOB _in ${d}/regina-rexx/*/libregutil.so)
      list(APPEND _found ${_in})
    endforeach()
    list(LENGTH _found _count)
    if(_count EQUAL 1)
      get_filename_component(_addon_dir ${_found} DIRECTORY)
      set(_how "the only regutil installed")
    endif()
  endif()
  if(NOT _addon_dir AND _regina_version)
    set(_addon_dir /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/regina-rexx/${_regina_version})
    set(_how "Regina ${_regina_version}'s version; its regutil is not installed")
  endif()
  if(NOT _addon_dir)
    message(FATAL_ERROR "Regina's addon directory not found (no regina, no libregutil.so under "
      "regina-rexx/): install regina-rexx and libregina3-dev, or give -DTOLMABIN_ADDON_DIR=")
  endif()
  set(TOLMABIN_ADDON_DIR "${_addon_dir}" CACHE PATH
      "Directory where Regina looks for external function packages")
  message(STATUS "Regina addon directory: ${TOLMABIN_ADDON_DIR} (${_how})")
endif()
