
  IF OBJECT_ID('KSD_1_2') IS NULL
  BEGIN 
    EXEC( 'CREATE VIEW KSD_1_2
             
            AS 
             SELECT O_BB, O_ID, U_BB, U_ID 
 FROM 
 ( 
 
 SELECT T.K1 AS O_BB, T.K2 AS O_ID, NULL AS U_BB, NULL AS U_ID FROM KVTEST T WHERE T.S = ''kept''
 )L 
 '
        )
  END 
