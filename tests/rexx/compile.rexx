/* PCRECompile: delimiters, option letters, results, handles. */
call load_package
hex = '0123456789ABCDEF'
nul = '00'x
nl = '0a'x

/* Compiled patterns, shown by what they match.
 * pattern argument, subject, positions of the match (stem.0 first), or -1 */
r = 0
r = r + 1; arg.r = '/a/b/i';    subj.r = 'xA/B';      want.r = '2 2 5'  /* the last slash closes */
r = r + 1; arg.r = '/abc/i/';   subj.r = 'abc/i';     want.r = '2 1 6'  /* pattern abc/i, no options */
r = r + 1; arg.r = '/abc/i/';   subj.r = 'ABC/I';     want.r = '-1'
r = r + 1; arg.r = '|a|b|';     subj.r = 'b';         want.r = '2 1 2'  /* alternation */
r = r + 1; arg.r = '/a\/b/';    subj.r = 'a/b';       want.r = '2 1 4'  /* backslash reaches PCRE */
r = r + 1; arg.r = '//';        subj.r = 'xyz';       want.r = '2 1 1'
r = r + 1; arg.r = 'xabcxi';    subj.r = 'zABC';      want.r = '2 2 5'  /* delimiter x, option i */
r = r + 1; arg.r = 'iabcii';    subj.r = 'abci';      want.r = '2 1 5'  /* delimiter i: pattern abci */
r = r + 1; arg.r = 'iabcii';    subj.r = 'ABCI';      want.r = '-1'
r = r + 1; arg.r = '/abc/ii';   subj.r = 'ABC';       want.r = '2 1 4'
r = r + 1; arg.r = '/a b c/x';  subj.r = 'abc';       want.r = '2 1 4'
r = r + 1; arg.r = '/a b c/X';  subj.r = 'abc';       want.r = '2 1 4'
r = r + 1; arg.r = '/a b c/';   subj.r = 'abc';       want.r = '-1'
r = r + 1; arg.r = '/^b/m';     subj.r = 'a'nl'b';    want.r = '2 3 4'
r = r + 1; arg.r = '/^b/';      subj.r = 'a'nl'b';    want.r = '-1'
r = r + 1; arg.r = '/a.b/s';    subj.r = 'a'nl'b';    want.r = '2 1 4'
r = r + 1; arg.r = '/a.b/';     subj.r = 'a'nl'b';    want.r = '-1'
r = r + 1; arg.r = '/b/A';      subj.r = 'ab';        want.r = '-1'
r = r + 1; arg.r = '/a$/E';     subj.r = 'a'nl;       want.r = '-1'
r = r + 1; arg.r = '/a$/';      subj.r = 'a'nl;       want.r = '2 1 2'
r = r + 1; arg.r = '/a+/U';     subj.r = 'aaa';       want.r = '2 1 2'
r = r + 1; arg.r = '/^.$/8';    subj.r = 'C3A4'x;     want.r = '2 1 3'  /* one character, two bytes */
r = r + 1; arg.r = '/^.$/';     subj.r = 'C3A4'x;     want.r = '-1'
r = r + 1; arg.r = '/b/imsxAEU8'; subj.r = 'B';       want.r = '2 1 2'
r = r + 1; arg.r = '.a.b.';     subj.r = 'aXb';       want.r = '2 1 4'  /* delimiter . inside the pattern */
r = r + 1; arg.r = 'E4'x || 'a' || 'E4'x; subj.r = 'ba';       want.r = '2 2 3'  /* a byte above 127 delimits */
do i = 1 to r
  drop m.
  label = 'compile' arg.i 'on' c2x(subj.i)
  if \check(label, PCRECompile('RE', arg.i), '0') then iterate
  got = PCREExec('M', re, subj.i)
  if got = '0' then call check_stem label, 'M', want.i
  else call check label, got, want.i
end

/* Refusals leave the variable alone.
 * pattern argument, variable name, result, variable afterwards */
r = 0
r = r + 1; arg.r = '/abc/I';      name.r = 'RE'; want.r = '1'
r = r + 1; arg.r = '/abc/e';      name.r = 'RE'; want.r = '1'
r = r + 1; arg.r = '/abc/iz';     name.r = 'RE'; want.r = '1'
r = r + 1; arg.r = '/abc/i ';     name.r = 'RE'; want.r = '1'
r = r + 1; arg.r = '/abc/9';      name.r = 'RE'; want.r = '1'
r = r + 1; arg.r = '/abc/'E4'x';  name.r = 'RE'; want.r = '1'
r = r + 1; arg.r = '/';           name.r = 'RE'; want.r = '2'
r = r + 1; arg.r = '/abc';        name.r = 'RE'; want.r = '2'
r = r + 1; arg.r = '';            name.r = 'RE'; want.r = '2'
r = r + 1; arg.r = '/a'nul'b/';   name.r = 'RE'; want.r = '2'   /* the argument ends at its NUL */
r = r + 1; arg.r = '';            name.r = '';   want.r = '2'   /* both missing: 2 first */
r = r + 1; arg.r = '/a/';         name.r = '';   want.r = '3'
r = r + 1; arg.r = '/a/x';        name.r = nul'RE'; want.r = '3' /* the name ends at its NUL */
r = r + 1; arg.r = '/abc/I';      name.r = '';   want.r = '3'   /* name tested before the letters */
do i = 1 to r
  re = 'kept'
  call check 'result of' c2x(arg.i) 'into' c2x(name.i), PCRECompile(name.i, arg.i), want.i
  call check 'variable after' c2x(arg.i), re, 'kept'
end

/* An omitted name counts as empty.  An omitted pattern is always trailing,
 * which Regina drops from the count: a call with one argument. */
re = 'kept'
call check 'omitted name', PCRECompile(, '/a/'), '3'
call raises 'omitted pattern', "PCRECompile('RE', )", 40
call raises 'omitted both', "PCRECompile(, )", 40
call check 'still kept', re, 'kept'

/* The library refuses: "4" and its message in the variable.
 * pattern argument, message */
r = 0
r = r + 1; arg.r = '/a(/';    want.r = by_backend('missing )', 'missing closing parenthesis')  /* the library's own words */
r = r + 1; arg.r = '/abc/g';  want.r = 'the letters g and G are exec letters, not compile letters'  /* the package's own message, whatever the library */
r = r + 1; arg.r = '/abc/G';  want.r = 'the letters g and G are exec letters, not compile letters'
r = r + 1; arg.r = '/[a/';    want.r = 'missing terminating ] for character class'
r = r + 1; arg.r = '/a{2,1}/'; want.r = 'numbers out of order in {} quantifier'
do i = 1 to r
  re = 'kept'
  call check 'refused' arg.i, PCRECompile('RE', arg.i), '4'
  call check 'message of' arg.i, re, want.i
end

/* Handles: 23 characters, two 8-digit upper-case hexadecimal numbers. */
call check 'compile for handle', PCRECompile('H1', '/(x)y/'), '0'
call check 'handle length', length(h1), 23
call check 'handle form', left(h1, 5) || substr(h1, 14, 1) || right(h1, 1), 'PCRE[:]'
call check 'handle digits', verify(substr(h1, 6, 8) || substr(h1, 15, 8), hex), 0
call check 'key at most 7FFFFFFF', x2d(substr(h1, 6, 8)) <= x2d('7FFFFFFF'), 1

/* The same argument twice: two handles, both usable. */
call check 'compile again', PCRECompile('H2', '/(x)y/'), '0'
call check 'handles differ', h1 \== h2, 1
call check 'first works', PCREExec('M', h1, 'axy'), '0'
call check_stem 'first positions', 'M', '4 2 4 2 3'
call check 'second works', PCREExec('N', h2, 'xy'), '0'
call check_stem 'second positions', 'N', '4 1 3 1 2'

/* The name is symbolic: compound tails are substituted. */
tail = 7
call check 'compound name', PCRECompile('HANDLES.tail', '/q/'), '0'
call check 'compound set', symbol('HANDLES.7'), 'VAR'
call check 'compound works', PCREExec('M', handles.7, 'aq'), '0'

/* A name the interpreter refuses: compiled all the same, nothing stored. */
call check 'invalid name', PCRECompile('NOT VALID', '/q/'), '0'

/* Argument counts */
call raises 'one argument', "PCRECompile('RE')", 40
call raises 'three arguments', "PCRECompile('RE', '/a/', 'x')", 40
call raises 'no arguments', "PCRECompile()", 40
exit done()
