/* PCRELoad and PCREDrop, the information functions, argument counts. */
nine = 'PCRELoad PCREDrop PCREInit PCREVersion PCRERxVersion PCREAuthor',
       'PCREPortAuthor PCRECompile PCREExec'
extensions = 'PCREExecAll PCRESubst PCRESplit PCREQuote PCRENames'
version = value('TOLMABIN_VERSION', , 'ENVIRONMENT')  /* the project's, from CMake */

/* Before PCRELoad only what the program registered itself is there. */
call check 'PCRELoad registered by hand', RxFuncAdd('PCRELoad', 'TOLMABIN', 'PCRELoad'), 0
call check 'PCREExec not yet', RxFuncQuery('PCREExec'), 1
call check 'load', PCRELoad(), '0'
do i = 1 to words(nine)
  call check 'registered' word(nine, i), RxFuncQuery(word(nine, i)), 0
end
call check 'load twice', PCRELoad(), '0'
call check 'callable after load', PCRERxVersion(), version

/* Information texts: function, expected text (or a test on it), length */
call check 'version', by_backend(PCREVersion(), word(PCREVersion(), 1)), pcre_version_of_this_machine()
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

/* Every function refuses a count it does not take: error 40.
 * call text */
r = 0
r = r + 1; c.r = "PCRELoad('x')"
r = r + 1; c.r = "PCREDrop('x')"
r = r + 1; c.r = "PCREDrop(, 'x')"
r = r + 1; c.r = "PCREInit('C', 'C')"
r = r + 1; c.r = "PCREVersion('')"          /* an empty argument counts */
r = r + 1; c.r = "PCRERxVersion(1)"
r = r + 1; c.r = "PCREAuthor('a', 'b')"
r = r + 1; c.r = "PCREPortAuthor(1)"
r = r + 1; c.r = "PCRECompile('RE')"
r = r + 1; c.r = "PCRECompile('RE', '/a/', '')"
r = r + 1; c.r = "PCREExec('M', 'h')"
r = r + 1; c.r = "PCREExec('M', 'h', 's', 1, 'g', 'x')"
do i = 1 to r
  call raises c.i, c.i, 40
end
/* A refused PCRELoad registers nothing: with every other function
 * deregistered first, each must still be unknown after it. */
all = nine extensions
do i = 2 to words(all)
  call RxFuncDrop word(all, i)
end
call raises 'PCRELoad with an argument', "PCRELoad('x')", 40
do i = 2 to words(all)
  call check 'refused PCRELoad registered nothing:' word(all, i), RxFuncQuery(word(all, i)), 1
end
call check 'load after the refused one', PCRELoad(), '0'

/* PCREDrop deregisters all nine, itself included, and returns "0". */
call check 'drop', PCREDrop(), '0'
do i = 1 to words(nine)
  call check 'deregistered' word(nine, i), RxFuncQuery(word(nine, i)), 1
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
exit done()

/* The library's version as the machine's own tools say it: pcregrep,
 * linked against the same PCRE, gives the whole text; pcre2-config, of the
 * PCRE2 installed for building, only the number. */
pcre_version_of_this_machine:
  if by_backend('pcre1', 'pcre2') == 'pcre2' then do
    address system 'pcre2-config --version' with output stem version_out.
    return strip(version_out.1)
  end
  address system 'pcregrep -V 2>&1' with output stem version_out.
  parse value version_out.1 with . 'version' pcregrep_version
  return strip(pcregrep_version)
