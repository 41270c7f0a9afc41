/* Quick end-to-end check: load, compile, match. */
call load_package
call check 'compile', PCRECompile('RE', '/(a+)b/i'), '0'
call check 'exec', PCREExec('M', re, 'xaab'), '0'
call check_stem 'stem', 'M', '4 2 5 2 4'
call raises 'exec with 2 args', "PCREExec('M', re)", 40
exit done()
