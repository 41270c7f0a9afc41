/* regex-redux on the package with files as subjects and results: the
 * same steps and output as regexredux.rexx, but no step's text passes
 * through Regina.  The stripped sequence and each substitution's result
 * are written by PCRESubst (letter W) to two work files used in turn, and
 * read back by the next call (letter F): a call holds its subject and its
 * result, two copies at most, as the C program does.
 *   regina regexredux_file.rexx FASTA WORKDIR */
parse arg file work
call RxFuncAdd 'PCRELoad', 'TOLMABIN', 'PCRELoad'
call PCRELoad
a = work'/redux.1'
b = work'/redux.2'
input_length = stream(file, 'C', 'QUERY SIZE')
if PCRESubst(a, compile('/>.*\n|\n/'), file, '', , 'FW') < -1 then call fail 'stripping'
clean_length = stream(a, 'C', 'QUERY SIZE')

variants = 'agggtaaa|tttaccct [cgt]gggtaaa|tttaccc[acg] a[act]ggtaaa|tttacc[agt]t',
  'ag[act]gtaaa|tttac[agt]ct agg[act]taaa|ttta[agt]cct aggg[acg]aaa|ttt[cgt]ccct',
  'agggt[cgt]aa|tt[acg]accct agggta[cgt]a|t[acg]taccct agggtaa[cgt]|[acg]ttaccct'
do v = 1 to words(variants)
  variant = word(variants, v)
  if PCREExecAll('N', compile('/'variant'/i'), a, , 'cF') < -1 then call fail variant
  say variant n.0
end

iub = 'tHa[Nt] <4> aND|caN|Ha[DS]|WaS <3> a[NSt]|BY <2> <[^>]*> | \|[^|][^|]*\| -'
do s = 1 to words(iub) by 2
  if PCRESubst(b, compile('/'word(iub, s)'/'), a, word(iub, s + 1), , 'FW') < -1 then call fail word(iub, s)
  parse value b a with a b
end
say
say input_length
say clean_length
say stream(a, 'C', 'QUERY SIZE')
address system 'rm -f' a b
exit 0

compile: procedure
  if PCRECompile('RE', arg(1)) <> 0 then call fail arg(1)':' re
  return re

fail:
  say 'regexredux_file:' arg(1) 'failed:' PCRELastError()
  exit 1
