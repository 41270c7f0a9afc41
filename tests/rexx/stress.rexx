/* Every function, called over and over with random bytes of random lengths,
 * arguments drawn from pools of likely values, omitted arguments and wrong
 * argument counts, from a fixed seed for a fixed number of rounds.  regina
 * must never die, a wrong count must raise error 40 and nothing else, and
 * every value must be one the function may give for those arguments: the
 * refusals in their order of testing, computed here from the arguments,
 * and for the rest the function's list of values. */
call load_package

rounds = 20000
call random 0, 0, 20240517          /* fixes the sequence of every later random() */
ws = ' '||'090A0B0C0D'x             /* white space of the C library's strtol */
hex = '0123456789ABCDEF'

/* fn name, kind of each argument, check (the tails name, min, max, kinds
 * and check are never variables).  The fewest and most arguments come from
 * the package's own list (package/functions.def).  The kinds: N name,
 * H handle, S subject, T start or limit, L exec letters, P pattern
 * argument, R replacement, I locale, X anything.  The check is the routine
 * that judges the value. */
call package_functions
fn.0 = 0
call fn 'PCRELoad',       '',        'ZERO'
call fn 'PCREDrop',       '',        'DROP'
call fn 'PCREInit',       'I',       'INIT'
call fn 'PCREVersion',    '',        'SAME'
call fn 'PCRERxVersion',  '',        'SAME'
call fn 'PCREAuthor',     '',        'SAME'
call fn 'PCREPortAuthor', '',        'SAME'
call fn 'PCRECompile',    'NP',      'COMPILE'
call fn 'PCREExec',       'NHSTL',   'MATCH'
call fn 'PCREExecAll',    'NHSTLT',  'MATCH'
call fn 'PCRESubst',      'NHSRTLTN', 'MATCH'
call fn 'PCRESplit',      'NHSTLT',  'MATCH'
call fn 'PCREQuote',      'X',       'QUOTE'
call fn 'PCRENames',      'NH',      'NAMES'

/* The matching functions: where each shared argument sits, the letters
 * besides A b e g, and every value beyond the refusals. */
/* name, start, letters, limit (0: none), extra letters, values */
call layout 'PCREExec',    4, 5, 0, '',  '0 -1 100'
call layout 'PCREExecAll', 4, 5, 6, 'c', '0 -1 -2 100'
call layout 'PCRESubst',   5, 6, 7, '',  '0 -1 -2 8'
call layout 'PCRESplit',   4, 5, 6, '',  '0 -2 100'

same.PCREVersion = PCREVersion()
same.PCRERxVersion = value('TOLMABIN_VERSION', , 'ENVIRONMENT')  /* the project's, from CMake */
same.PCREAuthor = PCREAuthor()
same.PCREPortAuthor = PCREPortAuthor()
call check 'credit lines', length(same.PCREAuthor) length(same.PCREPortAuthor), '29 29'

/* pool kind, values: arguments likely to get past the first tests.
 * Handles start with some that compile; every handle issued later joins
 * them. */
call pool 'N', 'M', 'M.', 'V', 'V.1', 'm', '1X', 'M X', '', copies('L', 260)
call pool 'P', '/(a+)b/i', '/a*/', '/(?<n>a)|(b)/', '/\w+/8', '/^$/m', '/(a|b)*/', '/x/g', '/a(/',,
  '/a/z', '/abc', '//', 'xaxi', '|a|b|', '/(?<y>\d+)-(\d+)/'
call pool 'T', '1', '2', '3', '', '0', '-1', '+2', ' 4', '003', '99999999999', '2x', '09'x'5'
call pool 'L', 'A', 'b', 'e', 'g', 'c', 'gA', 'Abeg', 'G', ' ', ''
call pool 'R', '$1', '${n}', '$$', 'x$0y', '$9', '${zz}', '-', '', '${y}.$2'
call pool 'I', 'C', 'c', '', 'de_DE.ISO-8859-1', 'POSIX', 'C.UTF-8', 'no_such_locale', 'de_DE'
handles.0 = 0
first = '/(a+)b/i /a*/ /(?<n>a)|(b)/ /\w+/8 /(a|b)*/ /^/m'
do i = 1 to words(first)
  if PCRECompile('V', word(first, i)) = '0' then call keep_handle v
end
call check 'handles to start with', handles.0, words(first)

lang = value('LANG', , 'ENVIRONMENT')
faults = 0
do round = 1 to rounds
  f = random(1, fn.0)
  call one_call round, f
end
call check 'rounds without a wrong value', faults, 0
/* regina and the package are still whole. */
call check 'compile afterwards', PCRECompile('AFTER', '/(a)b/'), '0'
call check 'match afterwards', PCREExec('M', after, 'xab'), '0'
call check_stem 'stem afterwards', 'M', '4 2 4 2 3'
exit done()

fn:
  parse arg fn_name, fn_kinds, fn_check
  fn_min = ''; fn_max = ''
  do fn_i = 1 to functions.0
    if word(functions.fn_i, 1) == fn_name then parse var functions.fn_i . fn_min fn_max
  end
  if \check(fn_name 'in the package''s list', fn_min \== '', 1) then return
  fn.0 = fn.0 + 1
  n = fn.0
  fn.n.name = fn_name; fn.n.min = fn_min; fn.n.max = fn_max
  fn.n.kinds = fn_kinds; fn.n.check = fn_check
  return

layout:
  parse arg l_name, l_start, l_letters, l_limit, l_extra, l_values
  lay.l_name.start = l_start; lay.l_name.letters = l_letters; lay.l_name.limit = l_limit
  lay.l_name.extra = l_extra; lay.l_name.values = l_values
  return

keep_handle:
  if handles.0 < 40 then do
    handles.0 = handles.0 + 1
    k = handles.0
  end
  else k = random(1, 40)
  handles.k = arg(1)
  return

/* one_call round, function: draws the count and the arguments, calls, and
 * judges.  omit.i is 1 for an omitted argument; regina drops trailing
 * omitted ones from the count, so the count that reaches the function is
 * the position of the last one given. */
one_call:
  parse arg r, f
  fname = fn.f.name
  if random(1, 6) = 1 then argc = word(max(fn.f.min - 1, 0) fn.f.max + 1 fn.f.max + 2, random(1, 3))
  else argc = random(fn.f.min, fn.f.max)
  given = 0
  arglist = ''
  handle_known = 0
  do i = 1 to argc
    omit.i = random(1, 7) = 1
    kind = substr(fn.f.kinds'X', min(i, length(fn.f.kinds) + 1), 1)
    if random(1, 5) = 1 then kind = 'X'
    a.i = draw(kind)
    if kind = 'H' & \omit.i then handle_known = drawn_known
    if i > 1 then arglist = arglist','
    if \omit.i then do
      arglist = arglist 'a.'i
      given = i
    end
  end
  do i = argc + 1 to 8
    omit.i = 1
    a.i = ''
  end
  call stress_try fname'('arglist')'
  if given < fn.f.min | given > fn.f.max then do
    if stress_error \== 40 then call wrong r, fname, given, 'error 40', stress_error
    return
  end
  if stress_error \== '' then do
    call wrong r, fname, given, 'a value', 'error' stress_error
    return
  end
  interpret 'call judge_'fn.f.check 'r, fname, given'
  return

stress_try:
  stress_error = ''
  signal on syntax name stress_caught
  interpret 'stress_value =' arg(1)
  signal off syntax
  return
stress_caught:
  stress_error = rc
  return

/* A value that the function may not give, with what was called. */
wrong:
  parse arg w_round, w_name, w_given, w_expected, w_got
  faults = faults + 1
  if faults > 10 then return
  w_args = ''
  do w_i = 1 to w_given
    if omit.w_i then w_args = w_args '(omitted)'
    else w_args = w_args "'"c2x(left(a.w_i, 40))"'x"
  end
  call harness_fail 'round' w_round':' w_name'('strip(w_args)')', w_got, w_expected
  return

/* Whether argument i reached the function with a string. */
given_arg:
  g_i = arg(1)
  if g_i < 1 | g_i > given then return 0
  return \omit.g_i

/* The text an argument is read as: up to its first NUL; omitted is empty. */
cut:
  c_i = arg(1)
  if \given_arg(c_i) then return ''
  c_nul = pos('00'x, a.c_i)
  if c_nul = 0 then return a.c_i
  return left(a.c_i, c_nul - 1)

draw:
  parse arg d_kind
  drawn_known = 0
  if d_kind = 'X' then return random_bytes()
  if d_kind = 'S' then do
    if random(1, 2) = 1 then return random_bytes()
    d_text = ''
    do random(0, 30)
      d_text = d_text || substr('ab'||'00E4'x||' x', random(1, 6), 1)
    end
    return d_text
  end
  if d_kind = 'H' then do
    d_k = random(1, handles.0)
    d_h = handles.d_k
    select
      when random(1, 4) > 1 then do
        drawn_known = 1
        return d_h
      end
      when random(1, 3) = 1 then return left(d_h, 13)']'
      when random(1, 2) = 1 then return 'pcre['substr(d_h, 6)
      otherwise return d_h' '
    end
  end
  return from_pool(d_kind)

pool:
  parse arg p_kind
  do p_i = 2 to arg()
    pool.p_kind.0 = p_i - 1
    p_n = p_i - 1
    pool.p_kind.p_n = arg(p_i)
  end
  return

from_pool:
  parse arg p_kind
  p_n = random(1, pool.p_kind.0)
  return pool.p_kind.p_n

/* Random bytes: mostly short, sometimes some hundred, rarely thousands. */
random_bytes:
  select
    when random(1, 50) = 1 then b_length = random(256, 5000)
    when random(1, 10) = 1 then b_length = random(13, 300)
    otherwise b_length = random(0, 12)
  end
  b_text = ''
  do b_length
    b_text = b_text || d2c(random(0, 255))
  end
  return b_text

/* strtol in base 10 consumes the whole text and the value is at least 1. */
whole_at_least_one: procedure expose ws
  t = strip(arg(1), 'L')
  do while t \== '' & pos(left(t, 1), ws) > 0
    t = substr(t, 2)
  end
  negative = left(t, 1) == '-'
  if left(t, 1) == '-' | left(t, 1) == '+' then t = substr(t, 2)
  if t == '' | verify(t, '0123456789') > 0 then return 0
  if negative then return 0
  return strip(t, 'L', '0') \== ''

judge_ZERO:
  if stress_value \== '0' then call wrong arg(1), arg(2), arg(3), '0', stress_value
  return

judge_DROP:
  call judge_ZERO arg(1), arg(2), arg(3)
  call load_package      /* PCREDrop took every function away */
  return

judge_SAME:
  parse arg j_round, j_name, j_given
  j_key = translate(j_name)
  if stress_value \== same.j_key then call wrong j_round, j_name, j_given, same.j_key, stress_value
  return

judge_INIT:
  if arg(3) = 0 then do
    if stress_value \== 'C' then call wrong arg(1), arg(2), arg(3), 'C', stress_value
    return
  end
  request = cut(1)
  if stress_value == 'C' | stress_value == request then return
  if request == '' & stress_value == lang then return
  call wrong arg(1), arg(2), arg(3), 'C or' request, stress_value
  return

judge_COMPILE:
  parse arg j_round, j_name, j_given
  j_pattern = cut(2)
  j_close = lastpos(left(j_pattern, 1), j_pattern)
  select
    when j_pattern == '' then j_expected = '2'
    when cut(1) == '' then j_expected = '3'
    when j_close <= 1 then j_expected = '2'
    when verify(substr(j_pattern, j_close + 1), 'imsxXAEUgG8') > 0 then j_expected = '1'
    otherwise j_expected = '0 4'
  end
  if wordpos(stress_value, j_expected) = 0 then do
    call wrong j_round, j_name, j_given, j_expected, stress_value
    return
  end
  if stress_value = '0' & cut(1) == 'V' then do
    if \is_handle(v) then call wrong j_round, j_name, j_given, 'a handle in V', v
    else call keep_handle v
  end
  if stress_value = '4' & cut(1) == 'V' & v == '' then call wrong j_round, j_name, j_given, 'a message in V', v
  return

is_handle:
  parse arg h_text
  return length(h_text) = 23 & left(h_text, 5) == 'PCRE[' & substr(h_text, 14, 1) == ':' ,
    & right(h_text, 1) == ']' & verify(substr(h_text, 6, 8)substr(h_text, 15, 8), hex) = 0

/* The refusals of the matching functions, in their order: start, letters,
 * handle, name, then the limit; a handle drawn unchanged from the pool
 * names something, one that is not PCRE[...] names nothing, and for the
 * rest the value itself tells. */
judge_MATCH:
  parse arg j_round, j_name, j_given
  j_expected = ''
  j_start = lay.j_name.start
  j_letters = lay.j_name.letters
  j_limit = lay.j_name.limit
  j_h = cut(2)
  j_form = left(j_h, 5) == 'PCRE[' & right(j_h, 1) == ']' & length(j_h) < 128
  select
    when given_arg(j_start) & \whole_at_least_one(cut(j_start)) then j_expected = '6'
    when given_arg(j_letters) & verify(cut(j_letters), 'Abeg'lay.j_name.extra) > 0 then j_expected = '1'
    when \j_form then j_expected = '5'
    when \handle_known & stress_value == '5' then return
    when cut(1) == '' then j_expected = '3'
    when cut(j_limit) \== '' & \whole_at_least_one(cut(j_limit)) then j_expected = '7'
    otherwise j_expected = lay.j_name.values
  end
  if wordpos(stress_value, j_expected) = 0 then do
    call wrong j_round, j_name, j_given, j_expected, stress_value
    return
  end
  if j_name == 'PCREExec' & stress_value == '0' & translate(cut(1)) == 'M' then call judge_positions j_round, j_given
  return

/* A match's positions: pairs within the subject, or 0 0. */
judge_positions:
  parse arg p_round, p_given
  p_end = length(a.3) + 1
  p_ok = datatype(m.0, 'W') & m.0 // 2 = 0 & m.0 >= 2 & m.0 <= 1024
  if p_ok then p_ok = m.1 >= 1 & m.1 <= m.2 & m.2 <= p_end
  if p_ok then do p_i = 3 to m.0 by 2 while p_ok
    p_j = p_i + 1
    p_ok = (m.p_i = 0 & m.p_j = 0) | (m.p_i >= 1 & m.p_j <= p_end)
  end
  if \p_ok then call wrong p_round, 'PCREExec', p_given, 'positions within the subject', 'M.0 =' m.0
  return

/* The quoted text, compiled between slashes, matches the text itself
 * whole from position 1. */
judge_QUOTE:
  parse arg j_round, j_name, j_given
  if stress_value == '-2' then return
  j_text = ''
  if given_arg(1) then j_text = a.1
  j_rc = PCRECompile('Q', '/'stress_value'/')
  if j_rc \== '0' then do
    call wrong j_round, j_name, j_given, 'a quoted text that compiles', j_rc':' q
    return
  end
  drop m.
  j_rc = PCREExec('M', q, j_text)
  if j_rc \== '0' | m.1 \== 1 | m.2 \== length(j_text) + 1 then
    call wrong j_round, j_name, j_given, 'a match of the whole text', j_rc m.1 m.2
  return

judge_NAMES:
  parse arg j_round, j_name, j_given
  j_h = cut(2)
  select
    when \(left(j_h, 5) == 'PCRE[' & right(j_h, 1) == ']') then j_expected = '5'
    when \handle_known & stress_value == '5' then return
    when cut(1) == '' then j_expected = '3'
    otherwise j_expected = '0 -2 100'
  end
  if wordpos(stress_value, j_expected) = 0 then call wrong j_round, j_name, j_given, j_expected, stress_value
  return
