/* PCREInit: which locale's character tables later compilations use. */
call load_package
latin1 = 'de_DE.ISO-8859-1'   /* made by the test setup; E4 is a letter there */
umlaut = 'E4'x

/* label, arguments, expected result */
call table 'PCREInit(@)'
call row 'PCREInit()',                   , "",                   'C'
call row "PCREInit('C')",                , "'C'",                'C'
call row "PCREInit('c')",                , "'c'",                'C'
call row 'PCREInit(latin1)',             , "latin1",             latin1
call row "PCREInit('no_SUCH.locale')",   , "'no_SUCH.locale'",   'C'
call row "PCREInit('C ')",               , "'C '",               'C'  /* not "C": refused, so C */
call row "PCREInit('C'||'00'x||'junk')", , "'C'||'00'x||'junk'", 'C'  /* the name ends at its NUL */
call row 'PCREInit(latin1, )',           , "latin1, ",           latin1  /* trailing omitted: one argument */

/* refused counts: error 40 and nothing changes */
call raises 'two arguments', "PCREInit('C', 'C')", 40
call raises 'inner omitted', "PCREInit(, 'C')", 40

/* An empty argument takes LANG as it stands. */
call value 'LANG', latin1, 'ENVIRONMENT'
call check 'empty, LANG set', PCREInit(''), latin1
/* Regina drops trailing omitted arguments: this is a call with none. */
call check 'both omitted: no argument', outcome("PCREInit(,)"), 'C'
call value 'LANG', '', 'ENVIRONMENT'
call check 'empty, LANG empty: setlocale asks the environment', PCREInit(''), 'C'

/* The tables follow the locale and stay with the patterns compiled under them. */
call check 'select latin1', PCREInit(latin1), latin1
call check 'compile under latin1', PCRECompile('WORD1', '/^\w$/'), '0'
call check 'caseless under latin1', PCRECompile('CASE1', '/^'umlaut'$/i'), '0'
call check 'latin1: E4 is a word character', PCREExec('M', word1, umlaut), '0'
call check 'latin1: C4 is the upper case of E4', PCREExec('M', case1, 'C4'x), '0'
call check 'built-in tables back', PCREInit(), 'C'
call check 'old pattern keeps its tables', PCREExec('M', word1, umlaut), '0'
call check 'compile under built-in tables', PCRECompile('WORD2', '/^\w$/'), '0'
call check 'built-in: E4 is no word character', PCREExec('M', word2, umlaut), '-1'
call check 'built-in: ASCII still is', PCREExec('M', word2, 'q'), '0'

/* A refused name selects C: its tables know no letters above 127. */
call check 'latin1 again', PCREInit(latin1), latin1
call check 'refused name', PCREInit('xx_XX.nonsense'), 'C'
call check 'compile after refusal', PCRECompile('WORD3', '/^\w$/'), '0'
call check 'C tables: E4 is no word character', PCREExec('M', word3, umlaut), '-1'
call check 'first pattern unchanged', PCREExec('M', word1, umlaut), '0'

/* PCREDrop empties the slot like PCREInit() does. */
call check 'latin1 before drop', PCREInit(latin1), latin1
call check 'compile before drop', PCRECompile('WORD4', '/^\w$/'), '0'
call check 'drop', PCREDrop(), '0'
call load_package
call check 'compile after drop', PCRECompile('WORD5', '/^\w$/'), '0'
call check 'after drop: built-in tables', PCREExec('M', word5, umlaut), '-1'
call check 'before drop: its own tables', PCREExec('M', word4, umlaut), '0'

/* A locale name longer than the 255-byte result buffer comes back whole:
 * with LANG empty, setlocale composes a name from the LC_ variables. */
cats = 'LC_CTYPE LC_NUMERIC LC_TIME LC_COLLATE LC_MONETARY LC_MESSAGES',
       'LC_PAPER LC_NAME LC_ADDRESS LC_TELEPHONE LC_MEASUREMENT LC_IDENTIFICATION'
expected = ''
do i = 1 to words(cats)
  name = word('C.UTF-8' latin1, 1 + i // 2)
  call value word(cats, i), name, 'ENVIRONMENT'
  expected = expected || ';' || word(cats, i) || '=' || name
end
expected = substr(expected, 2)
long = PCREInit('')
call check 'composite name, whole', long, expected
call check 'composite name is long', length(long) > 255, 1
exit done()
