
/* ---- The shared harness, appended to every suite by run-rexx.sh. ----
 * Regina has no include: run-rexx.sh writes the suite and this file as one
 * program into the build tree and runs that, so a suite's line numbers are
 * its own.  A suite starts with "call load_package" (registration.rexx,
 * which tests the loading itself, alone does not), holds tables of rows and
 * single checks, and ends with "exit done()": the count of checks and of
 * failures, and the exit status 1 when any check failed.
 *
 * Routines share the suite's variables (no PROCEDURE) so that the calls a
 * row makes, written as REXX text, see the suite's handles and stems; the
 * harness's own variables begin with harness_.  Besides the routines, the
 * suite may use the texts nul cr lf crlf ae (a-umlaut in UTF-8: one
 * character, two bytes) that load_package sets. */

/* A suite that does not end with "exit done()" runs on into this file:
 * that is a fault of the suite, and it must not pass unseen. */
say 'FAIL the suite ran on into the harness: it must end with exit done()'
exit 1

load_package:
  nul = '00'x; cr = '0d'x; lf = '0a'x; crlf = cr || lf
  ae = 'C3A4'x
  call RxFuncAdd 'PCRELoad', 'TOLMABIN', 'PCRELoad'
  harness_rc = PCRELoad()
  if harness_rc <> '0' then call harness_fail 'PCRELoad', harness_rc, '0'
  return

/* ---- Tables ----
 * table form, before, shown 1, shown 2, ...: the form of the rows that
 * follow.  form is the REXX text of the call, with @ where each row's
 * arguments go (a form without @ takes none); before is REXX instructions
 * run ahead of each call (to drop the stem the call writes, say); each
 * shown is a REXX expression, @ in it standing for the row's arguments too,
 * evaluated after the call and compared with the row's columns after the
 * answer. */
table:
  harness_table.form = arg(1)
  harness_table.before = arg(2)
  harness_table.shown = arg() - 2
  do harness_i = 3 to arg()
    harness_j = harness_i - 2
    harness_table.shown.harness_j = arg(harness_i)
  end
  if harness_table.shown < 0 then harness_table.shown = 0
  return

/* row label, pattern argument, arguments, answer, shown 1, ...: one row of
 * the current table.  When the pattern argument is given (an empty one
 * too) it is compiled into S first, and the row stops there unless it
 * compiles.  The call's value must be the answer exactly; a call that
 * raises a REXX error gives "error N" (so "error 40" for a refused
 * argument count).  Then each of the table's shown expressions must give
 * the next column exactly.  A failure names the row and shows the call. */
row:
  harness_label = arg(1)
  if arg(2, 'E') then do
    harness_context = "PCRECompile('S', '"arg(2)"')"
    if \check(harness_label 'compiles', PCRECompile('S', arg(2)), '0') then do
      harness_context = ''
      return
    end
  end
  harness_call = harness_fill(harness_table.form, arg(3))
  if harness_table.before \== '' then interpret harness_table.before
  harness_context = harness_call
  call check harness_label, outcome(harness_call), arg(4)
  do harness_k = 1 to harness_table.shown
    harness_shown = harness_fill(harness_table.shown.harness_k, arg(3))
    harness_context = harness_call 'then' harness_shown
    interpret 'harness_value =' harness_shown
    call check harness_label':' harness_table.shown.harness_k, harness_value, arg(4 + harness_k)
  end
  harness_context = ''
  return

harness_fill:
  if pos('@', arg(1)) = 0 then return arg(1)
  parse value arg(1) with harness_head '@' harness_tail
  return harness_head || arg(2) || harness_tail

/* outcome call-text: the value of the call, or "error N" when it raises
 * REXX error N. */
outcome:
  signal on syntax name harness_caught
  interpret 'harness_value =' arg(1)
  signal off syntax
  return harness_value
harness_caught:
  return 'error' rc

/* ---- Single checks ----
 * check label, got, expected: exact comparison of two texts; 1 when equal. */
check:
  harness_checks = harness_count('harness_checks') + 1
  if arg(2) == arg(3) then return 1
  call harness_fail arg(1), arg(2), arg(3)
  return 0

/* check_stem label, stem, expected: expected as stem_shown gives it. */
check_stem:
  return check(arg(1), stem_shown(arg(2)), arg(3))

/* raises label, call-text, error: the call must raise that REXX error
 * (40 for a refused argument count). */
raises:
  return check(arg(1), outcome(arg(2)), 'error' arg(3))

/* ---- What a row or a check compares ----
 * stem_shown stem: stem.0 then every element up to stem.(stem.0),
 * blank-separated, or UNSET when stem.0 is not set. */
stem_shown:
  if symbol(arg(1)'.0') <> 'VAR' then return 'UNSET'
  harness_n = value(arg(1)'.0')
  harness_out = harness_n
  if datatype(harness_n, 'W') then do harness_i = 1 to harness_n
    harness_out = harness_out value(arg(1)'.'harness_i)
  end
  return harness_out

/* printable text: the text as it is when it holds only printable ASCII,
 * else its hexadecimal. */
printable:
  if verify(arg(1), xrange('20'x, '7E'x)) = 0 then return arg(1)
  return c2x(arg(1))

/* ---- What moves with the build ----
 * backend(): the name of the library this build uses (pcre1 or pcre2). */
backend:
  return value('TOLMABIN_BACKEND', , 'ENVIRONMENT')

/* by_backend name, answer, name, answer, ...: the answer given for this
 * build's backend, for the rows whose answer moves with the library
 * (README's table of differences says why).  A backend the row does not
 * name fails the row, so that a new backend cannot borrow another's
 * answers unseen. */
by_backend:
  do harness_i = 1 to arg() - 1 by 2
    if arg(harness_i) == backend() then return arg(harness_i + 1)
  end
  harness_names = ''
  do harness_i = 1 to arg() - 1 by 2
    harness_names = harness_names arg(harness_i)
  end
  call harness_fail 'by_backend: no answer for this backend', strip(harness_names), backend()
  return 'no answer for' backend()

/* package_functions: functions.0 and, for every row of the package's own
 * list (package/functions.def, named by TOLMABIN_FUNCTIONS_DEF), in
 * registration order, functions.i = name, fewest and most arguments. */
package_functions:
  harness_file = value('TOLMABIN_FUNCTIONS_DEF', , 'ENVIRONMENT')
  functions.0 = 0
  do while lines(harness_file) > 0
    parse value linein(harness_file) with harness_head '(' harness_name ',' . ',' harness_min ',' harness_max ')'
    if harness_head \== 'TOLMABIN_FUNCTION' then iterate
    harness_n = functions.0 + 1
    functions.harness_n = strip(harness_name) strip(harness_min) strip(harness_max)
    functions.0 = harness_n
  end
  call stream harness_file, 'C', 'CLOSE'
  if functions.0 = 0 then call harness_fail 'the list of functions from', harness_file, 'its rows'
  return

/* sanitized(): 1 when AddressSanitizer runs under regina (LD_PRELOAD). */
sanitized:
  return pos('libasan', value('LD_PRELOAD', , 'ENVIRONMENT')) > 0

/* resident_kib(): the VmRSS line of /proc/self/status, in KiB; lines()
 * cannot be used, the file's size reads as 0. */
resident_kib:
  harness_file = '/proc/self/status'
  harness_value = ''
  do 200 while harness_value == ''
    harness_line = linein(harness_file)
    if word(harness_line, 1) == 'VmRSS:' then harness_value = word(harness_line, 2)
  end
  call stream harness_file, 'C', 'CLOSE'
  return harness_value

/* ---- Reporting ---- */
harness_fail:
  harness_failures = harness_count('harness_failures') + 1
  say 'FAIL' arg(1)
  if symbol('harness_context') == 'VAR' then
    if harness_context \== '' then say '   call:     'harness_context
  say '   got:      'harness_show(arg(2))
  say '   expected: 'harness_show(arg(3))
  return

harness_show:
  if printable(arg(1)) == arg(1) then return '"'arg(1)'"'
  return "'"c2x(arg(1))"'x"

harness_count:
  if symbol(arg(1)) == 'VAR' then return value(arg(1))
  return 0

done:
  say harness_count('harness_checks') 'checks,' harness_count('harness_failures') 'failures'
  return harness_count('harness_failures') > 0
