SRW-REPORT	1
title	Precipitation by Field and Season
sql	SELECT f."Field Name" AS "Field Name", substr(p."Precipitation Date", 1, 4) AS "Season",\n  COUNT(*) AS "Readings", MIN(p."Precipitation Date") AS "First", MAX(p."Precipitation Date") AS "Last",\n  SUM(p."Precipitation Amount") AS "Total", p."Precipitation Units" AS "Units"\nFROM "Precipitation" p\nJOIN "Fields" f ON f."Field ID" = p."Field ID"\nGROUP BY f."Field ID", "Season", p."Precipitation Units"\nORDER BY f."Field Name", f."Field ID", "Season"
column	Season	Season	0.9	
column	Readings	Readings	0.9	
column	First	First	1.2	ddddd
column	Last	Last	1.2	ddddd
column	Total	Total	1.2	#,#.00
column	Units	Units	0.9	
group	Field Name	Field: 
total	Readings	sum
total	Total	sum
pageheader	1
pagefooter	1
end
