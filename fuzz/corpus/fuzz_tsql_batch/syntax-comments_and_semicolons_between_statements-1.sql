/* leading /* nested */ comment */ SELECT 1 AS [A] -- trailing
;; SELECT 'x' AS "B";
