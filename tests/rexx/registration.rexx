/* PCRELoad and PCREDrop, the information functions, argument counts: for
 * every function of the package's own list (package/functions.def), so
 * that a new function is checked here without an edit. */
call package_functions
all = ''
do i = 1 to functions.0
  all = all word(functions.i, 1)
end
version = value('TOLMABIN_VERSION', , 'ENVIRONMENT')  /* the project's, from CMake */
call check 'the list begins with PCRELoad', word(all, 1), 'PCRELoad'

/* Before PCRELoad only what the program registered itself is there. */
call check 'PCRELoad registered by hand', RxFuncAdd('PCRELoad', 'TOLMABIN', 'PCRELoad'), 0
call check 'PCREExec not yet', RxFuncQuery('PCREExec'), 1
call check 'load', PCRELoad(), '0'
do i = 1 to words(all)
  call check 'registered' word(all, i), RxFuncQuery(word(all, i)), 0
end
call check 'load twice', PCRELoad(), '0'
call check 'callable after load', PCRERxVersion(), version

/* Information texts: function, expected text (or a test on it), length */
call check 'version', by_backend('pcre1', PCREVersion(), 'pcre2', word(PCREVersion(), 1)), pcre_version_of_this_machine()
call check 'version form', datatype(word(PCREVersion(), 1), 'N'), 1
call check 'package version', PCRERxVersion(), version
call check 'package version form', verify(version, '0123456789.') = 0 & version \== '', 1
call check 'author', PCREAuthor(), 'Philip Hazel <ph10@cam.ac.uk>'
do i = 1 to 2
  line = word('PCREAuthor() PCREPortAuthor()', i)
  interpret 'text =' line
  call check line 'length', length(text), 29
  parse var text name ' <' address
  call check line 'form: name, blank, <address>', name \== '' & left(name, 1) \== ' ',
             & pos('@', address) > 1 & right(address, 1) == '>' & pos('<', address) = 0, 1
end

/* Every function refuses a count it does not take: error 40, one fewer
 * than its fewest and one more than its most, as the list gives them.
 * label, call, answer */
call table '@'
do i = 1 to functions.0
  parse var functions.i name fewest most
  if fewest > 0 then call row call_of(name, fewest - 1), , call_of(name, fewest - 1), 'error 40'
  call row call_of(name, most + 1), , call_of(name, most + 1), 'error 40'
end
/* The forms of a count: an empty argument counts, an omitted one inside
 * the list counts, and so does one more than the next. */
call row "PCREDrop(, 'x')",              , "PCREDrop(, 'x')",              'error 40'
call row "PCREVersion('')",              , "PCREVersion('')",              'error 40'
call row "PCREAuthor('a', 'b')",         , "PCREAuthor('a', 'b')",         'error 40'
call row "PCRECompile('RE', '/a/', '')", , "PCRECompile('RE', '/a/', '')", 'error 40'
/* A refused PCRELoad registers nothing: with every other function
 * deregistered first, each must still be unknown after it. */
do i = 2 to words(all)
  call RxFuncDrop word(all, i)
end
call raises 'PCRELoad with an argument', "PCRELoad('x')", 40
do i = 2 to words(all)
  call check 'refused PCRELoad registered nothing:' word(all, i), RxFuncQuery(word(all, i)), 1
end
call check 'load after the refused one', PCRELoad(), '0'

/* PCREDrop deregisters every function, itself included, and returns "0". */
call check 'drop', PCREDrop(), '0'
do i = 1 to words(all)
  call check 'deregistered' word(all, i), RxFuncQuery(word(all, i)), 1
end

/* A second drop, with only PCREDrop registered again: still "0". */
call check 'register drop alone', RxFuncAdd('PCREDrop', 'TOLMABIN', 'PCREDrop'), 0
call check 'drop again', PCREDrop(), '0'
call check 'drop gone again', RxFuncQuery('PCREDrop'), 1

/* And everything comes back with PCRELoad. */
call check 'register load again', RxFuncAdd('PCRELoad', 'TOLMABIN', 'PCRELoad'), 0
call check 'load again', PCRELoad(), '0'
call check 'compile after reload', PCRECompile('RE', '/b/'), '0'
call check 'exec after reload', PCREExec('M', re, 'ab'), '0'
call check 'an extension after reload', PCREQuote('.'), '\.'
exit done()

/* The library's version as the machine's own tools say it: pcregrep,
 * linked against the same PCRE, gives the whole text; pcre2-config, of the
 * PCRE2 installed for building, only the number. */
pcre_version_of_this_machine:
  if backend() == 'pcre2' then do
    address system 'pcre2-config --version' with output stem version_out.
    return strip(version_out.1)
  end
  address system 'pcregrep -V 2>&1' with output stem version_out.
  parse value version_out.1 with . 'version' pcregrep_version
  return strip(pcregrep_version)

/* call_of name, count: the REXX text of a call of name with count
 * arguments 'x'. */
call_of: procedure
  parse arg name, count
  list = ''
  do count
    list = list", 'x'"
  end
  return name'('substr(list, 3)')'
