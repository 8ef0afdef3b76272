SELECT S, V, dbo.FUNC_FUZZY_MATCH_STR(S, V) AS M FROM (VALUES
  (N'Meier', N'Herr Meier'), (N'meier', N'HERR MEIER'), (N'Meier', N'Herr Meyer'), (N'Meier', N'Herr Mayr'),
  (N'abc', N'xabcx'), (N'abc', N'xabdx'), (N'Schmidt', N'Schmitt'), (N'Schmidtke', N'Schmitke'),
  (N'Schmidtke', N'Schnitke'), (N'Schmidt  ', N'Schmidt'), (N'', N'anything'), (N'a', N''),
  (N'Müller', N'Muller'), (N'Müller', N'Mueller')) AS T(S, V)
SELECT dbo.FUNC_FUZZY_MATCH_STR(NULL, N'x') AS A, dbo.FUNC_FUZZY_MATCH_STR(N'x', NULL) AS B
