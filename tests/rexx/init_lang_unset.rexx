/* environment: LANG=unset: */
/* PCREInit with an empty argument and no LANG at all selects C. */
call load_package
call check 'LANG is unset here', value('LANG', , 'ENVIRONMENT'), ''
call check 'empty argument', PCREInit(''), 'C'
exit done()
